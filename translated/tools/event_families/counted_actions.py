"""Counted handler acting with an action list (velquora/event_overlay/counted_actions.h).

  word       the module word W (a signed count)
  limit      L: below it W := W + 1 and the state is own; at L or above the actions and next
  gate       - or scene_clear (a set screen-fade busy byte gives own, nothing counted)
  actions    up to six, ';'-separated, read as those of the gated_actions family
             (call, routine, set, motion/timed_motion, scalar, eye, target, place, sound, unblock, fade, ...)
  own, next
"""
COLUMNS = ['address', 'word', 'limit', 'gate', 'actions', 'own', 'next']
ROW = 'CountedActionsRow'
ROUTINE = 'counted_actions'
HEADER = 'velquora/event_overlay/counted_actions.h'

MAX_ACTIONS = 6


def literal(row, section, in_module, cells):
    actions_of = cells.family_module('gated_actions')
    gate = row['gate'].strip()
    if gate not in ('-', 'scene_clear'):
        raise cells.RowError('gate: - or scene_clear')
    text = row['actions'].strip()
    parsed = [] if text == '-' else [actions_of.action(i.split(), cells, in_module) for i in text.split(';')]
    if len(parsed) > MAX_ACTIONS:
        raise cells.RowError('actions: at most %d' % MAX_ACTIONS)
    word = in_module(cells.hex_address(row['word']))
    return '{0x%08Xu, %d, 0x%08Xu, %d, %s, %s, %du, %d, %d}' % (
        cells.hex_address(row['address']), section, word, cells.integer(row['limit'], 0, 0x7FFFFFFF),
        'true' if gate == 'scene_clear' else 'false', '{%s}' % ', '.join(parsed) if parsed else '{}', len(parsed),
        cells.state(row['own']), cells.state(row['next']))
