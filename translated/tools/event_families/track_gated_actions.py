"""Track-gated actions (velquora/event_overlay/track_gated_actions.h).

track, machine  the machine slot whose state is tested (get_event_track)
threshold       S: below it (signed) the own state, at S or above the actions
waiting         up to two actions on the calls below S, ';'-separated, or -
actions         up to six actions on the call at S or above, or -
own, next

The actions read as those of the gated_actions family (its module's list):
call ADDRESS [WORD...], routine ADDRESS, set WORD VALUE, motion/timed_motion
SLOT ID P1 P2 RATE, scalar F, eye X Y Z, target X Y Z, place SLOT X Y Z YAW,
sound ID, ...
"""
COLUMNS = ['address', 'track', 'machine', 'threshold', 'waiting', 'actions', 'own', 'next']
ROW = 'TrackGatedActionsRow'
ROUTINE = 'track_gated_actions'
HEADER = 'velquora/event_overlay/track_gated_actions.h'

MAX = {'waiting': 2, 'actions': 6}


def literal(row, section, in_module, cells):
    actions_of = cells.family_module('gated_actions')

    def items(column):
        text = row[column].strip()
        parsed = [] if text == '-' else [actions_of.action(i.split(), cells, in_module) for i in text.split(';')]
        if len(parsed) > MAX[column]:
            raise cells.RowError('%s: at most %d actions' % (column, MAX[column]))
        return '{%s}' % ', '.join(parsed) if parsed else '{}', len(parsed)

    waiting, waiting_count = items('waiting')
    actions, action_count = items('actions')
    return '{0x%08Xu, %d, %du, %du, %d, %s, %du, %s, %du, %d, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(row['track'], 0, 8),
        cells.integer(row['machine'], 0, 19), cells.state(row['threshold']), waiting, waiting_count, actions,
        action_count, cells.state(row['own']), cells.state(row['next']))
