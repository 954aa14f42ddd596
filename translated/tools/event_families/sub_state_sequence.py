"""Sub-state sequence (velquora/event_overlay/sub_state_sequence.h).

  word     the module word W holding the step number
  step0 .. step3
           the step that runs while W is 0 .. 3, or - for none:
           TEST: CALLS => THEN
             TEST   - | ready ADDRESS | free ADDRESS | clock US
             CALLS  up to two ';'-separated actor calls (motion/timed_motion
                    SLOT MOTION P1 P2 SPEED, value OPERATION VALUE), or -
             THEN   the value W takes (own state), or next
  own, next
"""
COLUMNS = ['address', 'word', 'step0', 'step1', 'step2', 'step3', 'own', 'next']
ROW = 'SubStateSequenceRow'
ROUTINE = 'sub_state_sequence'
HEADER = 'velquora/event_overlay/sub_state_sequence.h'

EMPTY = '{eo::SequenceStep::Test::absent, 0u, {}, 0u, false, 0u}'


def _step(text, cells):
    if text.strip() == '-':
        return EMPTY
    if ':' not in text or '=>' not in text:
        raise cells.RowError('%r is no step (TEST: CALLS => THEN)' % text)
    test_text, rest = text.split(':', 1)
    calls_text, then_text = rest.split('=>', 1)
    test = test_text.split()
    if test == ['-']:
        kind, value = 'none', 0
    elif len(test) == 2 and test[0] in ('ready', 'free'):
        kind, value = test[0], cells.call_target(test[1])
    elif len(test) == 2 and test[0] == 'clock':
        kind, value = 'clock', cells.integer(test[1], 0, 0xFFFFFFFF)
    else:
        raise cells.RowError('%r is no test (-, ready A, free A, clock US)' % test_text.strip())
    calls = [] if calls_text.strip() == '-' else [cells.actor_call(c.strip()) for c in calls_text.split(';')]
    if len(calls) > 2:
        raise cells.RowError('a step makes at most two calls')
    then = then_text.strip()
    finishes = then == 'next'
    word = 0 if finishes else cells.integer(then, 0, 0xFFFFFFFF)
    padded = calls + ['{}'] * (2 - len(calls))
    return '{eo::SequenceStep::Test::%s, 0x%08Xu, {%s}, %du, %s, %du}' % (
        kind, value, ', '.join(padded), len(calls), 'true' if finishes else 'false', word)


def literal(row, section, in_module, cells):
    steps = [_step(row['step%d' % i], cells) for i in range(4)]
    return '{0x%08Xu, %d, 0x%08Xu, {%s}, %d, %d}' % (
        cells.hex_address(row['address']), section, in_module(cells.hex_address(row['word'])), ', '.join(steps),
        cells.state(row['own']), cells.state(row['next']))
