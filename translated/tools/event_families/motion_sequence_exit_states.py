"""The motion sequence with exit states (velquora/event_overlay/motion_sequence_exit_states.h).

word    the module address of the counter word
steps   ';'-separated in step order (step 0 first, at most twelve), each
        'CONDITION / ACTIONS / THEN':
          CONDITION  - | idle ADDRESS (the busy test answers 0) | ready ADDRESS
                     (the ready test answers non-zero) | clock US
          ACTIONS    - or up to three ','-separated actions, read as those of the
                     gated_actions family (motion/timed_motion SLOT ID P1 P2 RATE,
                     call ADDRESS [WORD...], set WORD VALUE, sound ID, ...)
          THEN       counter K (K stored, the own state) | state S (S returned, the
                     counter kept)
own     the state while the step's condition fails or the counter names no step
"""
COLUMNS = ['address', 'word', 'steps', 'own']
ROW = 'MotionSequenceExitStatesRow'
ROUTINE = 'motion_sequence_exit_states'
HEADER = 'velquora/event_overlay/motion_sequence_exit_states.h'

MAX_STEPS = 12
MAX_ACTIONS = 3


def _condition(text, cells):
    words = text.split()
    if words == ['-']:
        return '{}'
    if len(words) == 2 and words[0] == 'clock':
        return '{eo::GateCondition::Kind::clock, 0u, %du}' % cells.integer(words[1], 0, 0xFFFFFFFF)
    if len(words) == 2 and words[0] in ('idle', 'ready'):
        kind = 'test_zero' if words[0] == 'idle' else 'test_nonzero'
        return '{eo::GateCondition::Kind::%s, 0x%08Xu, 0u}' % (kind, cells.call_target(words[1]))
    raise cells.RowError('%r is no step condition (-, idle A, ready A, clock US)' % text)


def _then(text, cells):
    words = text.split()
    if len(words) == 2 and words[0] == 'counter':
        return 'false, %d' % cells.integer(words[1], 0, 0x7FFFFFFF)  # a value past the steps names none
    if len(words) == 2 and words[0] == 'state':
        return 'true, %d' % cells.state(words[1])
    raise cells.RowError('%r is no step end (counter K, state S)' % text)


def literal(row, section, in_module, cells):
    actions_of = cells.family_module('gated_actions')
    texts = [s.strip() for s in row['steps'].split(';')]
    if not 1 <= len(texts) <= MAX_STEPS:
        raise cells.RowError('a motion sequence has one to %d steps' % MAX_STEPS)
    steps = []
    for text in texts:
        parts = [p.strip() for p in text.split('/')]
        if len(parts) != 3:
            raise cells.RowError('a step is CONDITION / ACTIONS / THEN, not %r' % text)
        actions = [] if parts[1] == '-' else [actions_of.action(a.split(), cells, in_module)
                                              for a in parts[1].split(',')]
        if len(actions) > MAX_ACTIONS:
            raise cells.RowError('a step runs at most %d actions' % MAX_ACTIONS)
        steps.append('{%s, {%s}, %du, %s}' % (_condition(parts[0], cells), ', '.join(actions), len(actions),
                                             _then(parts[2], cells)))
    word = in_module(cells.hex_address(row['word']))
    return '{0x%08Xu, %d, 0x%08Xu, {%s}, %du, %d}' % (
        cells.hex_address(row['address']), section, word, ', '.join(steps), len(steps), cells.state(row['own']))
