"""Two-phase motion on a module phase word.

  word    the phase word
  ready   the actor's readiness test (phase 0)
  busy    the actor's busy test (phase 1)
  before  value OPERATION VALUE called before the timed motion, or -
  timed   timed_motion SLOT MOTION P1 P2 SPEED (phase 0, then word := 1)
  motion  motion SLOT MOTION P1 P2 SPEED (phase 1)
  after   value OPERATION VALUE called after the motion, or -
  n       the state returned until the motion of phase 1 (N + 1 then)
"""
COLUMNS = ['address', 'word', 'ready', 'busy', 'before', 'timed', 'motion', 'after', 'n']
ROW = 'TwoPhaseMotionRow'
ROUTINE = 'two_phase_motion'
HEADER = 'velquora/event_overlay/two_phase_motion.h'


def literal(row, section, in_module, cells):
    for column, kinds in (('before', ('-', 'value')), ('after', ('-', 'value')), ('timed', ('timed_motion',)),
                          ('motion', ('motion',))):
        if row[column].split()[0] not in kinds:
            raise cells.RowError('%s is %s' % (column, ' or '.join(kinds)))
    return '{0x%08Xu, %d, 0x%08Xu, 0x%08Xu, 0x%08Xu, %s, %s, %s, %s, %d}' % (
        cells.hex_address(row['address']), section, in_module(cells.hex_address(row['word'])),
        cells.call_target(row['ready']), cells.call_target(row['busy']), cells.actor_call(row['before']),
        cells.actor_call(row['timed']), cells.actor_call(row['motion']), cells.actor_call(row['after']),
        cells.state(row['n']))
