"""Screen-fade start, behind the fade byte or not, with an optional sound after it
(velquora/event_overlay/fade_start_sound.h).

test       yes: N while the fade byte is set, N + 1 once started; no: started on every call, N
color      R,G,B
duration   the fade's length
mode       the fade's mode
sound      - or the id played after the start
"""
COLUMNS = ['address', 'test', 'color', 'duration', 'mode', 'sound', 'n']
ROW = 'FadeStartSoundRow'
ROUTINE = 'fade_start_sound'
HEADER = 'velquora/event_overlay/fade_start_sound.h'


def literal(row, section, in_module, cells):
    color = [cells.integer(c, 0, 255) for c in row['color'].split(',')]
    if len(color) != 3:
        raise cells.RowError('color is R,G,B')
    sounds = row['sound'] != '-'
    sound = cells.integer(row['sound'], 0, 0xFFFF) if sounds else 0
    return '{0x%08Xu, %s, {%s}, %du, %du, %s, %du, %d}' % (
        cells.hex_address(row['address']), 'true' if cells.yes_no(row['test']) else 'false',
        ', '.join('%du' % c for c in color), cells.integer(row['duration'], 0, 0xFFFF), cells.integer(row['mode'], 0, 0xFF),
        'true' if sounds else 'false', sound, cells.state(row['n']))
