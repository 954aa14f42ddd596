"""Timed message start behind a track test (velquora/event_overlay/track_gated_message_start.h).

track, threshold   track T's first machine at or above the threshold (signed) starts the message
delay              the delay in seconds (f12)
record             the message record (a module address, passed in a1)
n                  the state while the track is short (N + 1 once started)
"""
COLUMNS = ['address', 'track', 'threshold', 'delay', 'record', 'n']
ROW = 'TrackGatedMessageStartRow'
ROUTINE = 'track_gated_message_start'
HEADER = 'velquora/event_overlay/track_gated_message_start.h'


def literal(row, section, in_module, cells):
    return '{0x%08Xu, %d, %du, %d, %s, 0x%08Xu, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(row['track'], 0, 8), cells.state(row['threshold']),
        cells.single(row['delay']), in_module(cells.hex_address(row['record'])), cells.state(row['n']))
