"""The clock gate that starts one or two sounds and then zeroes up to two module words when it passes."""
COLUMNS = ['address', 'time_us', 'sounds', 'clears', 'n']
ROW = 'ClockSoundGateRow'
ROUTINE = 'clock_sound_gate'
HEADER = 'velquora/event_overlay/clock_sound_gate.h'


def literal(row, section, in_module, cells):
    # sounds: ids, comma-separated, in the order they start; clears: - or module words, comma-separated
    sounds = [cells.integer(s, 0, 0xFFFF) for s in row['sounds'].split(',')]
    if not 1 <= len(sounds) <= 2:
        raise cells.RowError('a sound gate starts one or two sounds')
    words = [] if row['clears'] == '-' else [in_module(cells.hex_address(w)) for w in row['clears'].split(',')]
    if len(words) > 2:
        raise cells.RowError('a sound gate clears at most two words')
    return '{0x%08Xu, %d, %du, {%s}, %du, {%s}, %du, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(row['time_us'], 0, 0xFFFFFFFF),
        ', '.join('%du' % s for s in sounds + [0] * (2 - len(sounds))), len(sounds),
        ', '.join('0x%08Xu' % w for w in words + [0] * (2 - len(words))), len(words), cells.state(row['n']))
