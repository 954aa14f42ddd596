"""Motion with a phase reset: [busy gate,] motion, module word := 0.

  busy    the busy test's address (N while it gives non-zero), or - for none
  motion  motion|timed_motion SLOT MOTION P1 P2 SPEED
  word    the module word cleared after the motion
  n       gated: the state while busy (N + 1 once posted); ungated: the state returned
"""
COLUMNS = ['address', 'busy', 'motion', 'word', 'n']
ROW = 'MotionClearWordRow'
ROUTINE = 'motion_clear_word'
HEADER = 'velquora/event_overlay/motion_clear_word.h'


def literal(row, section, in_module, cells):
    if row['motion'].split()[0] not in ('motion', 'timed_motion'):
        raise cells.RowError('the call is a motion or a timed motion')
    busy = 0 if row['busy'] == '-' else cells.call_target(row['busy'])
    return '{0x%08Xu, %d, 0x%08Xu, %s, 0x%08Xu, %d}' % (
        cells.hex_address(row['address']), section, busy, cells.actor_call(row['motion']),
        in_module(cells.hex_address(row['word'])), cells.state(row['n']))
