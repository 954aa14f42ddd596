"""Counted handler: a module word counted up to a limit, then the actions.

  word     the module word (signed count)
  limit    L: below it the word takes n + 1 and the state is N
  actions  up to two, ';'-separated: sound ID or frame_counter KEY_A KEY_B, or -
  n        the state while counting (N + 1 once at L)
"""
COLUMNS = ['address', 'word', 'limit', 'actions', 'n']
ROW = 'CountedStepRow'
ROUTINE = 'counted_step'
HEADER = 'velquora/event_overlay/counted_step.h'


def literal(row, section, in_module, cells):
    actions = []
    if row['actions'] != '-':
        for item in row['actions'].split(';'):
            w = item.split()
            if len(w) == 2 and w[0] == 'sound':
                actions.append('{eo::CountedAction::Kind::sound, %du, 0u}' % cells.integer(w[1], 0, 0xFFFF))
            elif len(w) == 3 and w[0] == 'frame_counter':
                actions.append('{eo::CountedAction::Kind::start_frame_counter, %du, %du}' % (
                    cells.unsigned_word(w[1]), cells.unsigned_word(w[2])))
            else:
                raise cells.RowError('%r is no action (sound ID, frame_counter A B)' % item)
    if len(actions) > 2:
        raise cells.RowError('at most two actions')
    padded = actions + ['{eo::CountedAction::Kind::none, 0u, 0u}'] * (2 - len(actions))
    return '{0x%08Xu, %d, 0x%08Xu, %d, {%s}, %du, %d}' % (
        cells.hex_address(row['address']), section, in_module(cells.hex_address(row['word'])),
        cells.state(row['limit']), ', '.join(padded), len(actions), cells.state(row['n']))
