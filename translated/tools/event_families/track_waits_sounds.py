"""The track-and-waits gate whose action plays one to four sounds in order
(velquora/event_overlay/track_waits_sounds.h). sounds: ids, comma-separated."""
COLUMNS = ['address', 'track', 'threshold', 'sounds', 'n']
ROW = 'TrackWaitsSoundsRow'
ROUTINE = 'track_waits_sounds'
HEADER = 'velquora/event_overlay/track_waits_sounds.h'


def literal(row, section, in_module, cells):
    sounds = [cells.integer(s, 0, 0xFFFF) for s in row['sounds'].split(',')]
    if not 1 <= len(sounds) <= 4:
        raise cells.RowError('a sounding gate plays one to four sounds')
    padded = sounds + [0] * (4 - len(sounds))
    return '{0x%08Xu, %du, %d, {%s}, %du, %d}' % (
        cells.hex_address(row['address']), cells.integer(row['track'], 0, 8), cells.state(row['threshold']),
        ', '.join('%du' % s for s in padded), len(sounds), cells.state(row['n']))
