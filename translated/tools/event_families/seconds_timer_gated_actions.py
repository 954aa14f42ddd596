"""The keyed-timer gate with actions (velquora/event_overlay/seconds_timer_gated_actions.h).

timer    KEY_A KEY_B of the keyed event timer
seconds  S, the time tested in seconds (a float)
actions  up to six actions on the call that finds S reached, ';'-separated, or -
own, next

The actions read as those of the gated_actions family (its module's list):
call ADDRESS [WORD...], unblock, fade R G B DURATION MODE, sound ID,
motion/timed_motion SLOT ID P1 P2 RATE, set WORD VALUE, ...
"""
COLUMNS = ['address', 'timer', 'seconds', 'actions', 'own', 'next']
ROW = 'SecondsTimerGatedActionsRow'
ROUTINE = 'seconds_timer_gated_actions'
HEADER = 'velquora/event_overlay/seconds_timer_gated_actions.h'

MAX_ACTIONS = 6


def literal(row, section, in_module, cells):
    actions_of = cells.family_module('gated_actions')
    keys = row['timer'].split()
    if len(keys) != 2:
        raise cells.RowError('timer is KEY_A KEY_B, not %r' % row['timer'])
    text = row['actions'].strip()
    actions = [] if text == '-' else [actions_of.action(i.split(), cells, in_module) for i in text.split(';')]
    if len(actions) > MAX_ACTIONS:
        raise cells.RowError('actions: at most %d' % MAX_ACTIONS)
    return '{0x%08Xu, %d, %du, %du, %s, %s, %du, %d, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(keys[0], 0, 0xFFFF), cells.integer(keys[1], 0, 0xFFFF),
        cells.single(row['seconds']), '{%s}' % ', '.join(actions) if actions else '{}', len(actions),
        cells.state(row['own']), cells.state(row['next']))
