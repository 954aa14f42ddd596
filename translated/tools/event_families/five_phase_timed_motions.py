"""Five phases of an actor's motions on a module phase word
(velquora/event_overlay/five_phase_timed_motions.h).

  word      the phase word
  busy      the actor's busy test (phases 1 and 4: passes on 0)
  ready     the actor's ready test (phases 2 and 3)
  release   value OPERATION VALUE, called in phase 3 before the second timed motion
  motions   four calls, ';'-separated: timed_motion (phase 0), motion (1), motion (2),
            timed_motion (3), each KIND SLOT MOTION P1 P2 SPEED
  n         the state of every call but the one that ends phase 4 (N + 1)
"""
COLUMNS = ['address', 'word', 'busy', 'ready', 'release', 'motions', 'n']
ROW = 'FivePhaseTimedMotionsRow'
ROUTINE = 'five_phase_timed_motions'
HEADER = 'velquora/event_overlay/five_phase_timed_motions.h'

KINDS = ('timed_motion', 'motion', 'motion', 'timed_motion')


def literal(row, section, in_module, cells):
    if row['release'].split()[0] != 'value':
        raise cells.RowError('the release is a value call (value OPERATION VALUE)')
    motions = [m.strip() for m in row['motions'].split(';')]
    if len(motions) != 4:
        raise cells.RowError('four motions, not %d' % len(motions))
    for phase, (motion, kind) in enumerate(zip(motions, KINDS)):
        if motion.split()[0] != kind:
            raise cells.RowError('the call of phase %d is a %s' % (phase if phase < 3 else 3, kind))
    return '{0x%08Xu, %d, 0x%08Xu, 0x%08Xu, 0x%08Xu, %s, {%s}, %d}' % (
        cells.hex_address(row['address']), section, in_module(cells.hex_address(row['word'])),
        cells.call_target(row['busy']), cells.call_target(row['ready']), cells.actor_call(row['release']),
        ', '.join(cells.actor_call(m) for m in motions), cells.state(row['n']))
