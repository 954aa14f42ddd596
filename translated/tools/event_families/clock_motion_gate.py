"""Clock-gated motion: the event clock at T microseconds posts a motion.

  time_us   T
  n         the state while the clock is short of T (N + 1 once it posts)
  motion    motion|timed_motion SLOT MOTION P1 P2 SPEED
"""
COLUMNS = ['address', 'time_us', 'n', 'motion']
ROW = 'ClockMotionGateRow'
ROUTINE = 'clock_motion_gate'
HEADER = 'velquora/event_overlay/clock_motion_gate.h'


def literal(row, section, in_module, cells):
    if row['motion'].split()[0] not in ('motion', 'timed_motion'):
        raise cells.RowError('a clock-gated motion posts a motion or a timed motion')
    return '{0x%08Xu, %du, %d, %s}' % (cells.hex_address(row['address']), cells.integer(row['time_us'], 0, 0xFFFFFFFF),
                                       cells.state(row['n']), cells.actor_call(row['motion']))
