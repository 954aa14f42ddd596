"""The step that only starts the shot timer, then returns N (velquora/event_overlay/shot_timer_step.h)."""
COLUMNS = ['address', 'n']
ROW = 'ShotTimerStepRow'
ROUTINE = 'shot_timer_step'
HEADER = 'velquora/event_overlay/shot_timer_step.h'


def literal(row, section, in_module, cells):
    return '{0x%08Xu, %d}' % (cells.hex_address(row['address']), cells.state(row['n']))
