"""The step script on a module step word (velquora/event_overlay/step_word_script.h).

Columns: word (the module address of the step word), steps, own, next.
Steps are ';'-separated in step order (step 0 first, at most six), each
'GUARD / CALLS / THEN', or '-' for a step number the script skips (a hole:
the own state, nothing done):
  GUARD  - | clock US | busy_clear ADDRESS | ready ADDRESS
  CALLS  - or up to two ','-separated actor calls
         (motion|timed_motion SLOT MOTION P1 P2 SPEED, value OPERATION VALUE),
         the first of them may be 'positional SLOT SOUND LOUDNESS': a sound at
         that actor's position ahead of the calls (LOUDNESS a float or [ADDRESS])
  THEN   next (the next state, the word kept) | step K (K stored, the own state)
         | step K fall (K stored, then step K in the same call)
"""

COLUMNS = ['address', 'word', 'steps', 'own', 'next']
ROW = 'StepWordScriptRow'
ROUTINE = 'step_word_script'
HEADER = 'velquora/event_overlay/step_word_script.h'

MAX_STEPS = 6
MAX_CALLS = 2


def _guard(text, cells):
    words = text.split()
    if words == ['-']:
        return '{}'
    if len(words) == 2 and words[0] == 'clock':
        return '{eo::GateCondition::Kind::clock, 0u, %du}' % cells.integer(words[1], 0, 0xFFFFFFFF)
    if len(words) == 2 and words[0] in ('busy_clear', 'ready'):
        kind = 'test_zero' if words[0] == 'busy_clear' else 'test_nonzero'
        return '{eo::GateCondition::Kind::%s, 0x%08Xu, 0u}' % (kind, cells.call_target(words[1]))
    raise cells.RowError('%r is no guard (-, clock US, busy_clear A, ready A)' % text)


def _then(text, count, cells):
    words = text.split()
    if words == ['next']:
        return 'true, 0u, false'
    if len(words) in (2, 3) and words[0] == 'step' and (len(words) == 2 or words[2] == 'fall'):
        k = cells.integer(words[1], 0, count - 1)
        return 'false, %du, %s' % (k, 'true' if len(words) == 3 else 'false')
    raise cells.RowError('%r is no step end (next, step K, step K fall)' % text)


def literal(row, section, in_module, cells):
    texts = [s.strip() for s in row['steps'].split(';')]
    if not 1 <= len(texts) <= MAX_STEPS:
        raise cells.RowError('a step script has one to %d steps' % MAX_STEPS)
    steps = []
    for text in texts:
        if text == '-':
            steps.append('{{}, {}, 0u, false, 0u, false, {}, true}')
            continue
        parts = [p.strip() for p in text.split('/')]
        if len(parts) != 3:
            raise cells.RowError('a step is GUARD / CALLS / THEN, not %r' % text)
        calls = [] if parts[1] == '-' else [c.strip() for c in parts[1].split(',')]
        sound = ''
        if calls and calls[0].split()[0] == 'positional':
            words = calls.pop(0).split()
            if len(words) != 4:
                raise cells.RowError('positional SLOT SOUND LOUDNESS, not %r' % ' '.join(words))
            sound = ', {%du, %du, %s}' % (cells.integer(words[2], 1, 0xFFFF), cells.integer(words[1], 0, 9),
                                        cells.float_source(words[3], in_module))
        if len(calls) > MAX_CALLS:
            raise cells.RowError('a step makes at most %d calls' % MAX_CALLS)
        literals = [cells.actor_call(c) for c in calls]
        steps.append('{%s, {%s}, %du, %s%s}' % (_guard(parts[0], cells), ', '.join(literals) if literals else '',
                                                 len(literals), _then(parts[2], len(texts), cells), sound))
    word = in_module(cells.hex_address(row['word']))
    return '{0x%08Xu, %d, 0x%08Xu, {%s}, %du, %d, %d}' % (
        cells.hex_address(row['address']), section, word, ', '.join(steps), len(steps), cells.state(row['own']),
        cells.state(row['next']))
