"""Placement and motion from float sources: while Kn's object is missing N;
else Kn's position and yaw, the motion, N + 1.

  task      n of Cn (1 is the anchor task's first child)
  position  X Y Z, each a float or [ADDRESS] for a module float
  yaw       the u16 yaw
  motion    motion|timed_motion SLOT MOTION P1 P2 SPEED
  n         the state while waiting
"""
COLUMNS = ['address', 'task', 'position', 'yaw', 'motion', 'n']
ROW = 'PlacementFloatSourcesRow'
ROUTINE = 'placement_float_sources'
HEADER = 'velquora/event_overlay/placement_float_sources.h'


def literal(row, section, in_module, cells):
    if row['motion'].split()[0] not in ('motion', 'timed_motion'):
        raise cells.RowError('the call is a motion or a timed motion')
    return '{0x%08Xu, %d, %du, {%s}, %d, %s, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(row['task'], 1, 31),
        ', '.join(cells.float_sources(row['position'], 3, in_module)), cells.integer(row['yaw'], 0, 0xFFFF),
        cells.actor_call(row['motion']), cells.state(row['n']))
