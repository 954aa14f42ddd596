"""The angle step ahead of a clock gate (velquora/event_overlay/angle_step_clock_gate.h).

element   k of the event object array
step      the u16 added to its angle on every call
time_us   the clock gate's microseconds
actions   one to three actions in order once the time is reached, ';'-separated,
          read as those of the gated_actions family (sound ID, timer K1 K2, ...)
own, next
"""
COLUMNS = ['address', 'element', 'step', 'time_us', 'actions', 'own', 'next']
ROW = 'AngleStepClockGateRow'
ROUTINE = 'angle_step_clock_gate'
HEADER = 'velquora/event_overlay/angle_step_clock_gate.h'

MAX_ACTIONS = 3


def action_list(text, most, cells, in_module):
    """One to `most` ';'-separated actions of the gated_actions family, as initializers."""
    actions_of = cells.family_module('gated_actions')
    text = text.strip()
    actions = [] if text == '-' else [actions_of.action(i.split(), cells, in_module) for i in text.split(';')]
    if not 1 <= len(actions) <= most:
        raise cells.RowError('actions: one to %d actions' % most)
    return actions


def literal(row, section, in_module, cells):
    actions = action_list(row['actions'], MAX_ACTIONS, cells, in_module)
    return '{0x%08Xu, %d, %du, %du, %du, {%s}, %du, %d, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(row['element'], 0, 63),
        cells.integer(row['step'], 0, 0xFFFF), cells.integer(row['time_us'], 0, 0xFFFFFFFF), ', '.join(actions),
        len(actions), cells.state(row['own']), cells.state(row['next']))
