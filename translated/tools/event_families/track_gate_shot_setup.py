"""A track gate whose action is a shot set-up (velquora/event_overlay/track_gate_shot_setup.h).

time_us is - or the microseconds of a clock gate tested first; machine is the
slot of the track record whose state is tested (0: the first machine); waits
(yes/no) adds the armed-waits test after the track test. The eye and target cells read
as those of the shot_setup family.
"""
COLUMNS = ['address', 'time_us', 'track', 'machine', 'threshold', 'waits', 'eye', 'target', 'n']
ROW = 'TrackGateShotSetupRow'
ROUTINE = 'track_gate_shot_setup'
HEADER = 'velquora/event_overlay/track_gate_shot_setup.h'


def literal(row, section, in_module, cells):
    clock = row['time_us'] != '-'
    time_us = cells.integer(row['time_us'], 0, 0xFFFFFFFF) if clock else 0
    shot = dict(row, shot_timer='no', n='0')
    return '{0x%08Xu, %s, %du, %du, %du, %d, %s, %s, %d}' % (
        cells.hex_address(row['address']), 'true' if clock else 'false', time_us, cells.integer(row['track'], 0, 8),
        cells.integer(row['machine'], 0, 19), cells.state(row['threshold']), 'true' if cells.yes_no(row['waits']) else 'false',
        cells.row_literal('shot_setup', shot, section, in_module), cells.state(row['n']))
