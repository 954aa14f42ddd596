"""The gated action list (velquora/event_overlay/gated_actions.h).

Columns: before (actions on every call ahead of the test), gate (conditions
in order), waiting (actions while a condition fails), actions, own, next.
Lists are ';'-separated, '-' for none.

Conditions: clock US | busy_clear ADDRESS | ready ADDRESS | scene_clear
Actions:
  timer K1 K2 | timer1 K | counter K1 K2 | camera_timer | sound ID | light_count N
  effect_entry ID FLAG (push_effect_entry)
  light_color I R G B | light_direction I X Y Z | ambient R G B
  bank BANK RECORD | count_bank | next_actor_slot | bind_motion SLOT MAILBOX
  bind_timed SLOT MAILBOX | release_actors | call ADDRESS [WORD...] (up to six: a0..a3, sp+0x10, +0x14)
  shot_float F | scalar F | eye X Y Z | target X Y Z   (F: a float or [ADDRESS])
  call_floats ADDRESS F [F F]   (a routine with one float, or three as f12, f14, a2)
  routine ADDRESS (a module routine) | set WORD VALUE (a module word)
  motion SLOT ID P1 P2 RATE | timed_motion SLOT ID P1 P2 RATE
  place SLOT X Y Z YAW | object K X Y Z YAW VISIBLE   ('-' leaves a field)
  place_untested SLOT X Y Z YAW | object_untested K X Y Z YAW VISIBLE
                                  (the record not tested: a missing one skips the stores)
  task DESCRIPTOR LINKS | unblock | fade R G B DURATION MODE
"""

COLUMNS = ['address', 'before', 'gate', 'waiting', 'actions', 'own', 'next']
ROW = 'GatedActionsRow'
ROUTINE = 'gated_actions'
HEADER = 'velquora/event_overlay/gated_actions.h'

# The fixed routines the actions call: (address, integer words).
CALLS = {
    'timer': (0x801C0D04, 2),
    'timer1': (0x801CD074, 1),
    'counter': (0x801C1000, 2),  # start_event_frame_counter
    'camera_timer': (0x8038C158, 0),
    'effect_entry': (0x8038C4D8, 2),  # push_effect_entry(id, flag)
    'sound': (0x8038D28C, 1),
    'light_count': (0x801CCE0C, 1),
    'light_color': (0x801CCE88, 4),
    'light_direction': (0x801CCEC8, 4),
    'ambient': (0x801CCE50, 3),
    'bank': (0x801C2420, 2),
    'count_bank': (0x8038BA70, 0),
    'next_actor_slot': (0x801CC318, 0),
    'bind_motion': (0x801CC458, 2),
    'bind_timed': (0x801CC4C0, 2),
    'release_actors': (0x801CC530, 0),
}
FLOAT_CALLS = {'shot_float': (0x8038BEC8, 1), 'scalar': (0x8038BE98, 1), 'eye': (0x8038BD50, 3),
               'target': (0x8038BD88, 3)}
POSTS = {'motion': 0x801CC470, 'timed_motion': 0x801CC4D8}

MAX = {'before': 1, 'gate': 2, 'waiting': 1, 'actions': 24}


def _word(cells, text):
    if text.startswith('0x'):
        return cells.unsigned_word(text)
    return cells.integer(text, -0x80000000, 0xFFFFFFFF) & 0xFFFFFFFF


def _action(words, cells, in_module):
    """One action as an eo::EventAction initializer."""
    name, args = words[0], words[1:]

    def action(kind, address=0, count=0, ints=(), floats=(), rate='0.0f', fields=0):
        ints = list(ints) + [0] * (5 - len(ints))  # a sixth word only where a call passes one
        floats = list(floats) + ['{0.0f, 0u}'] * (3 - len(floats))
        return '{eo::EventAction::Kind::%s, 0x%08Xu, %du, {%s}, {%s}, %s, 0x%Xu}' % (
            kind, address, count, ', '.join('0x%Xu' % w for w in ints), ', '.join(floats), rate, fields)

    def need(count):
        if len(args) != count:
            raise cells.RowError('%s takes %d values, not %d' % (name, count, len(args)))

    if name in CALLS:
        address, count = CALLS[name]
        need(count)
        return action('call', cells.call_target('0x%08X' % address), count, [_word(cells, a) for a in args])
    if name == 'call':
        if not 1 <= len(args) <= 7:
            raise cells.RowError('call ADDRESS [up to six words]')
        return action('call', cells.call_target(args[0]), len(args) - 1, [_word(cells, a) for a in args[1:]])
    if name == 'call_floats':
        if len(args) not in (2, 4):
            raise cells.RowError('call_floats ADDRESS and one float or three')
        return action('call_floats', cells.call_target(args[0]), len(args) - 1,
                      floats=[cells.float_source(a, in_module) for a in args[1:]])
    if name in FLOAT_CALLS:
        address, count = FLOAT_CALLS[name]
        need(count)
        return action('call_floats', cells.call_target('0x%08X' % address), count,
                      floats=[cells.float_source(a, in_module) for a in args])
    if name == 'routine':
        need(1)
        return action('routine', in_module(cells.call_target(args[0])))
    if name == 'set':
        need(2)
        return action('set_word', in_module(cells.hex_address(args[0])), 0, [_word(cells, args[1])])
    if name in POSTS:
        need(5)
        return action('post', cells.call_target('0x%08X' % POSTS[name]), 4, [cells.integer(args[0], 0, 9), cells.unsigned_word(args[1]),
                                                cells.integer(args[2], 0, 0xFFFF), cells.integer(args[3], 0, 0xFFFF)],
                      rate=cells.single(args[4]))
    if name in ('place', 'place_untested', 'object', 'object_untested'):
        is_object = name.startswith('object')
        need(6 if is_object else 5)
        fields = sum(1 << i for i in range(3) if args[1 + i] != '-')
        if name.endswith('_untested'):
            fields |= 32
        floats = [cells.float_source(a, in_module) if a != '-' else '{0.0f, 0u}' for a in args[1:4]]
        yaw = 0
        if args[4] != '-':
            fields |= 8
            yaw = _word(cells, args[4]) & 0xFFFF
        visible = 0
        if is_object and args[5] != '-':
            fields |= 16
            visible = cells.integer(args[5], 0, 255)
        return action('object' if is_object else 'place', 0, 0, [cells.integer(args[0], 0, 99), yaw, visible],
                      floats, fields=fields)
    if name == 'task':
        need(2)
        return action('create_task', 0, 0, [cells.hex_address(args[0]), cells.integer(args[1], 0, 9)])
    if name == 'unblock':
        need(0)
        return action('unblock_input')
    if name == 'fade':
        need(5)
        return action('fade', 0, 0, [cells.integer(args[0], 0, 255), cells.integer(args[1], 0, 255),
                                     cells.integer(args[2], 0, 255), cells.integer(args[3], 0, 0xFFFF),
                                     cells.integer(args[4], 0, 255)])
    raise cells.RowError('%r is no action' % ' '.join(words))


def _condition(words, cells):
    name, args = words[0], words[1:]
    if name == 'clock' and len(args) == 1:
        return '{eo::GateCondition::Kind::clock, 0u, %du}' % cells.integer(args[0], 0, 0xFFFFFFFF)
    if name in ('busy_clear', 'ready') and len(args) == 1:
        kind = 'test_zero' if name == 'busy_clear' else 'test_nonzero'
        return '{eo::GateCondition::Kind::%s, 0x%08Xu, 0u}' % (kind, cells.call_target(args[0]))
    if name == 'scene_clear' and not args:
        return '{eo::GateCondition::Kind::scene_clear, 0u, 0u}'
    raise cells.RowError('%r is no condition (clock US, busy_clear A, ready A, scene_clear)' % ' '.join(words))


def _list(text, column, parse, cells):
    if text.strip() == '-':
        items = []
    else:
        items = [parse(item.split()) for item in text.split(';')]
    if len(items) > MAX[column]:
        raise cells.RowError('%s: at most %d entries' % (column, MAX[column]))
    return items


def literal(row, section, in_module, cells):
    before = _list(row['before'], 'before', lambda w: _action(w, cells, in_module), cells)
    gate = _list(row['gate'], 'gate', lambda w: _condition(w, cells), cells)
    waiting = _list(row['waiting'], 'waiting', lambda w: _action(w, cells, in_module), cells)
    actions = _list(row['actions'], 'actions', lambda w: _action(w, cells, in_module), cells)

    def group(items):
        return '{%s}' % ', '.join(items) if items else '{}'

    return '{0x%08Xu, %d, %s, %du, %s, %du, %s, %du, %s, %du, %d, %d}' % (
        cells.hex_address(row['address']), section, group(before), len(before), group(gate), len(gate),
        group(waiting), len(waiting), group(actions), len(actions), cells.state(row['own']), cells.state(row['next']))
