"""The clock gate that zeroes one to four module words, in order, when it passes."""
COLUMNS = ['address', 'time_us', 'words', 'n']
ROW = 'ClockGateClearsRow'
ROUTINE = 'clock_gate_clears'
HEADER = 'velquora/event_overlay/clock_gate_clears.h'


def literal(row, section, in_module, cells):
    # words: module addresses, comma-separated, in the order they take 0
    words = [in_module(cells.hex_address(w)) for w in row['words'].split(',')]
    if not 1 <= len(words) <= 4:
        raise cells.RowError('a clearing gate clears one to four words')
    padded = words + [0] * (4 - len(words))
    return '{0x%08Xu, %d, %du, {%s}, %du, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(row['time_us'], 0, 0xFFFFFFFF),
        ', '.join('0x%08Xu' % w for w in padded), len(words), cells.state(row['n']))
