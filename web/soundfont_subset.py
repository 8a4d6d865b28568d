#!/usr/bin/env python3
"""The soundfont the page ships: the same SoundFont 2 file with the sample
data of every instrument the game's music never plays left out, so the first
visit downloads less; what the music plays sounds the same.
  soundfont_subset.py IN.sf2 OUT.sf2 MUSIC.mid...

Every preset, instrument and zone stays as it is. A sample that no preset of
a played program (bank 0 by program number, the drum kits of bank 128 by
the programs of MIDI channel 10) reaches keeps its header, pointed at a short
stretch of silence, so the file stays whole and FluidSynth loads it as before.
"""
import os
import struct
import sys

drum_channel = 9
instrument_generator = 41
sample_generator = 53
silence_frames = 48
# Zero frames the format wants after every sample.
sample_guard = 46


class Bad(Exception):
    pass


# RIFF sizes are little-endian, MIDI's big-endian.
def chunks(data, start, end, size_format='<I'):
    at = start
    while at + 8 <= end:
        name, size = data[at:at + 4], struct.unpack_from(size_format, data, at + 4)[0]
        if at + 8 + size > end:
            raise Bad('a chunk runs past its list')
        yield name, at + 8, size
        at += 8 + size + (size & 1 if size_format == '<I' else 0)


def played_programs(paths):
    """(melodic programs, drum programs) of the MIDI files; program 0 where none is set."""
    melodic, drums = {0}, {0}
    for path in paths:
        with open(path, 'rb') as f:
            data = f.read()
        for name, start, size in chunks(data, 0, len(data), '>I'):
            if name != b'MTrk':
                continue
            track, at, status = data[start:start + size], 0, 0
            while at < len(track):
                while track[at] & 0x80:  # delta time
                    at += 1
                at += 1
                byte = track[at]
                if byte in (0xFF, 0xF0, 0xF7):
                    at += 2 if byte == 0xFF else 1
                    length = 0
                    while True:
                        length = (length << 7) | (track[at] & 0x7F)
                        at += 1
                        if track[at - 1] < 0x80:
                            break
                    at += length
                    continue
                if byte & 0x80:
                    status = byte
                    at += 1
                kind, channel = status >> 4, status & 0x0F
                if kind == 0xC:
                    (drums if channel == drum_channel else melodic).add(track[at])
                at += 1 if kind in (0xC, 0xD) else 2
    return melodic, drums


def records(data, start, size, width):
    return [data[start + i * width:start + (i + 1) * width] for i in range(size // width)]


def subset(font, music):
    if font[:4] != b'RIFF' or font[8:12] != b'sfbk':
        raise Bad('not a SoundFont 2 file')
    lists = {}
    for name, start, size in chunks(font, 12, len(font)):
        if name == b'LIST':
            lists[font[start:start + 4]] = (start + 4, start + size)
    sdta, pdta = lists.get(b'sdta'), lists.get(b'pdta')
    if sdta is None or pdta is None:
        raise Bad('no sample data or no preset data')
    parts = {name: (start, size) for name, start, size in chunks(font, *pdta)}
    sample_chunk = {name: (start, size) for name, start, size in chunks(font, *sdta)}
    if b'smpl' not in sample_chunk or b'sm24' in sample_chunk:
        raise Bad('only 16-bit sample data is handled')
    phdr = records(font, *parts[b'phdr'], 38)
    pbag = records(font, *parts[b'pbag'], 4)
    pgen = records(font, *parts[b'pgen'], 4)
    inst = records(font, *parts[b'inst'], 22)
    ibag = records(font, *parts[b'ibag'], 4)
    igen = records(font, *parts[b'igen'], 4)
    shdr = records(font, *parts[b'shdr'], 46)

    melodic, drums = played_programs(music)

    def generators(bags, gens, first_bag, last_bag, wanted):
        found = set()
        for bag in range(first_bag, last_bag):
            first_gen = struct.unpack_from('<H', bags[bag])[0]
            last_gen = struct.unpack_from('<H', bags[bag + 1])[0]
            for gen in gens[first_gen:last_gen]:
                operator, amount = struct.unpack('<HH', gen)
                if operator == wanted:
                    found.add(amount)
        return found

    used_instruments = set()
    for i in range(len(phdr) - 1):
        program, bank, first_bag = struct.unpack_from('<HHH', phdr[i], 20)
        if (bank == 128 and program in drums) or (bank != 128 and program in melodic):
            last_bag = struct.unpack_from('<H', phdr[i + 1], 24)[0]
            used_instruments |= generators(pbag, pgen, first_bag, last_bag, instrument_generator)
    used_samples = set()
    for i in sorted(used_instruments):
        first_bag = struct.unpack_from('<H', inst[i], 20)[0]
        last_bag = struct.unpack_from('<H', inst[i + 1], 20)[0]
        used_samples |= generators(ibag, igen, first_bag, last_bag, sample_generator)
    # Stereo pairs play together.
    for i in list(used_samples):
        used_samples.add(struct.unpack_from('<H', shdr[i], 42)[0])

    smpl_start, smpl_size = sample_chunk[b'smpl']
    old = font[smpl_start:smpl_start + smpl_size]
    new = bytearray(b'\0' * 2 * (silence_frames + sample_guard))
    headers = []
    for i, header in enumerate(shdr[:-1]):
        start, end, loop_start, loop_end = struct.unpack_from('<IIII', header, 20)
        if i in used_samples and start <= end <= len(old) // 2:
            shift = len(new) // 2 - start
            new += old[2 * start:2 * end] + b'\0' * 2 * sample_guard
            start, end, loop_start, loop_end = start + shift, end + shift, loop_start + shift, loop_end + shift
        else:
            start, end, loop_start, loop_end = 0, silence_frames, 8, silence_frames - 8
        headers.append(header[:20] + struct.pack('<IIII', start, end, loop_start, loop_end) + header[36:])
    headers.append(shdr[-1])

    def chunk(name, body):
        return name + struct.pack('<I', len(body)) + body + (b'\0' if len(body) & 1 else b'')

    def listed(kind, body):
        return chunk(b'LIST', kind + body)

    pdta_body = b''.join(chunk(name, b''.join(headers) if name == b'shdr' else font[start:start + size])
                         for name, start, size in chunks(font, *pdta))
    body = b'sfbk'
    for name, start, size in chunks(font, 12, len(font)):
        kind = font[start:start + 4] if name == b'LIST' else None
        if kind == b'sdta':
            body += listed(b'sdta', chunk(b'smpl', bytes(new)))
        elif kind == b'pdta':
            body += listed(b'pdta', pdta_body)
        else:
            body += chunk(name, font[start:start + size])
    return b'RIFF' + struct.pack('<I', len(body)) + body


def main():
    if len(sys.argv) < 4:
        sys.exit('usage: soundfont_subset.py IN.sf2 OUT.sf2 MUSIC.mid...')
    with open(sys.argv[1], 'rb') as f:
        font = f.read()
    try:
        out = subset(font, sys.argv[3:])
    except (Bad, IndexError, struct.error, KeyError) as error:
        sys.exit('soundfont_subset: ' + sys.argv[1] + ': ' + str(error))
    with open(sys.argv[2] + '.new', 'wb') as f:
        f.write(out)
    os.replace(sys.argv[2] + '.new', sys.argv[2])


if __name__ == '__main__':
    main()
