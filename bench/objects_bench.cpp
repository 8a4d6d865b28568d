// The object walk over a full table of 255 records against the copy of the
// 640 x 480 map view that paints every play frame: the walk should cost less.
#include <benchmark/benchmark.h>

#include "objects/objects.h"
#include "support/objects_fixtures.h"

namespace {

// Every type in turn, the even records on the screen and the odd ones far off
// it; each turret names the bullet just after it.
void fill_table(Game& game) {
    std::vector<ObjectRecord> objects;
    const int16_t types[] = {0, 1, 2, 3, 4, 5, 7, 6, 8, 6};
    for (int index = 0; objects.size() < 255; ++index) {
        const int16_t type = types[index % 10];
        const bool on_screen = objects.size() % 2 == 0;
        const int16_t x = static_cast<int16_t>(on_screen ? 20 + (index * 37) % 560 : 2000 + index * 3);
        const int16_t y = static_cast<int16_t>(on_screen ? 20 + (index * 53) % 380 : 100);
        const int16_t life = type == 7 || type == 8 ? static_cast<int16_t>(objects.size() + 1) : 2;
        objects.push_back(make_object(type, x, y, 40, life, 0));
    }
    set_objects(game, objects);
    game.sound.available = false;
    // Out of every object's way, so that energy stays and nothing is collected.
    game.player.x = 1200;
    game.player.y = 800;
    place_camera(game, 0, 0);
}

void BM_object_walk(benchmark::State& state) {
    TestGame test;
    Game& game = *test;
    set_up_object_game(game);
    fill_table(game);
    for (auto _ : state) {
        update_objects(game);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_object_walk);

// The same walk with no back buffer: the logic alone, without the blits.
void BM_object_walk_without_drawing(benchmark::State& state) {
    TestGame test;
    Game& game = *test;
    set_up_object_game(game);
    fill_table(game);
    game.display.back.reset();
    for (auto _ : state) {
        update_objects(game);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_object_walk_without_drawing);

void BM_map_view_copy(benchmark::State& state) {
    TestGame test;
    Game& game = *test;
    set_up_object_game(game);
    std::unique_ptr<Surface> map = make_surface(1288, 960);
    for (auto _ : state) {
        blt_fast(*game.display.back, 0, 0, *map, Rect{300, 200, 940, 680}, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_map_view_copy);

}  // namespace
