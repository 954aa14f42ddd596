"""Track-and-waits gate that starts an actor's level transition (velquora/event_overlay/track_waits_level_start.h).

track, threshold  track T's first machine at S or above (signed), then the armed waits met
n                 the state while either fails; N + 1 once the start is called
start             ROUTINE ENABLE KEY SECONDS FROM TO MODE: the start routine's address and its six arguments
"""
COLUMNS = ['address', 'track', 'threshold', 'n', 'start']
ROW = 'TrackWaitsLevelStartRow'
ROUTINE = 'track_waits_level_start'
HEADER = 'velquora/event_overlay/track_waits_level_start.h'


def literal(row, section, in_module, cells):
    words = row['start'].split()
    if len(words) != 7:
        raise cells.RowError('start: ROUTINE ENABLE KEY SECONDS FROM TO MODE expected, not %r' % row['start'])
    routine = cells.call_target(words[0])
    enable, key = cells.integer(words[1], 0, 0xFFFF), cells.integer(words[2], 0, 0xFFFF)
    levels = [cells.integer(w, 0, 0xFFFF) for w in words[4:]]
    return '{0x%08Xu, %du, %d, %d, {0x%08Xu, %du, %du, %s, %du, %du, %du}}' % (
        cells.hex_address(row['address']), cells.integer(row['track'], 0, 8), cells.state(row['threshold']),
        cells.state(row['n']), routine, enable, key, cells.single(words[3]), levels[0], levels[1], levels[2])
