"""A clock gate whose action is a shot set-up (velquora/event_overlay/clock_actions.h).

The eye, target and shot_timer cells read as those of the shot_setup family.
"""
COLUMNS = ['address', 'time_us', 'eye', 'target', 'shot_timer', 'n']
ROW = 'ClockShotSetupRow'
ROUTINE = 'clock_shot_setup'
HEADER = 'velquora/event_overlay/clock_actions.h'


def literal(row, section, in_module, cells):
    shot = dict(row, n='0')
    return '{0x%08Xu, %du, %s, %d}' % (cells.hex_address(row['address']), cells.integer(row['time_us'], 0, 0xFFFFFFFF),
                                       cells.row_literal('shot_setup', shot, section, in_module),
                                       cells.state(row['n']))
