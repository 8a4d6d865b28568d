#!/usr/bin/env python3
"""Draws every picture the game reads into content/pictures/ as indexed PNGs.

    python3 tools/pictures/make_pictures.py [OUTPUT_DIR] [NAME ...]

Deterministic: the same code always writes the same files. With names, only
those pictures are drawn (e.g. `plr stg3`).
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import effects  # noqa: E402
import enemies  # noqa: E402
import hero  # noqa: E402
import scenes  # noqa: E402
import stages  # noqa: E402
from pixels import write_png  # noqa: E402

PICTURES = {
    "plr": hero.plr_sheet,
    "enm": enemies.enm_sheet,
    "bmb": effects.bmb_sheet,
    "pat": effects.pat_sheet,
}
PICTURES.update({"stg%d" % n: (lambda n=n: stages.stage_picture(n)) for n in range(7)})
PICTURES.update(scenes.PICTURES)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = sys.argv[1:]
    out_dir = os.path.join(here, "..", "..", "content", "pictures")
    if args and args[0] not in PICTURES:
        out_dir, args = args[0], args[1:]
    os.makedirs(out_dir, exist_ok=True)
    for name in args or sorted(PICTURES):
        canvas, palette = PICTURES[name]()
        write_png(os.path.join(out_dir, name + ".png"), canvas, palette)
        print("%s.png %d x %d" % (name, canvas.width, canvas.height))


if __name__ == "__main__":
    main()
