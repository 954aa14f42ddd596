"""Motion cues behind ordered gates (velquora/event_overlay/ordered_gate_motion.h).

  gates    conditions in order, ';'-separated, '-' for none (at most two):
           clock US | track S (track 0's first machine >= S, signed) |
           object K (chain actor K has its first object) |
           height K (chain actor K's y <= 0.0)
  actions  in order, ';'-separated (one to three):
           motion|timed_motion SLOT ID P1 P2 VALUE (VALUE a float or [ADDRESS]) |
           clear WORD | heading K WORD | copy_height K WORD
  n        the state while a gate fails; N + 1 once the actions ran
"""
import re

COLUMNS = ['address', 'gates', 'actions', 'n']
ROW = 'OrderedGateMotionRow'
ROUTINE = 'ordered_gate_motion'
HEADER = 'velquora/event_overlay/ordered_gate_motion.h'


def gates(text, cells):
    """The gates cell as (initializers of two CueGates, count)."""
    found = [] if text.strip() == '-' else [g.strip() for g in text.split(';')]
    if len(found) > 2:
        raise cells.RowError('at most two gates')
    out = []
    for gate in found:
        words = gate.split()
        if len(words) != 2:
            raise cells.RowError('%r is no gate (clock US, track S, object K, height K)' % gate)
        kind, value = words
        if kind == 'clock':
            out.append('{eo::CueGate::Kind::clock, %du}' % cells.integer(value, 0, 0xFFFFFFFF))
        elif kind == 'track':
            out.append('{eo::CueGate::Kind::track_state, 0x%08Xu}' % (cells.integer(value, -0x80000000, 0x7FFFFFFF)
                                                                       & 0xFFFFFFFF))
        elif kind in ('object', 'height'):
            out.append('{eo::CueGate::Kind::%s, %du}' % (kind, cells.integer(value, 1, 31)))
        else:
            raise cells.RowError('%r is no gate (clock US, track S, object K, height K)' % gate)
    return out + ['{}'] * (2 - len(out)), len(found)


def cue_action(text, in_module, cells):
    """One action as a CueAction initializer."""
    words = text.split()
    if len(words) == 6 and words[0] in ('motion', 'timed_motion'):
        m = re.fullmatch(r'\[(0x[0-9A-F]{8})\]', words[5])
        value = ('{0.0f, 0x%08Xu}' % in_module(cells.hex_address(m.group(1))) if m
                 else '{%s, 0u}' % cells.single(words[5]))
        return '{eo::CueAction::Kind::%s, %du, 0x%08Xu, %du, %du, %s, 0u, 0u}' % (
            words[0], cells.integer(words[1], 0, 9), cells.unsigned_word(words[2]), cells.integer(words[3], 0, 0xFFFF),
            cells.integer(words[4], 0, 0xFFFF), value)
    if len(words) == 2 and words[0] == 'clear':
        return '{eo::CueAction::Kind::clear_word, 0u, 0u, 0u, 0u, {}, 0u, 0x%08Xu}' % in_module(
            cells.hex_address(words[1]))
    if len(words) == 3 and words[0] in ('heading', 'copy_height'):
        return '{eo::CueAction::Kind::%s, 0u, 0u, 0u, 0u, {}, %du, 0x%08Xu}' % (
            words[0], cells.integer(words[1], 1, 31), in_module(cells.hex_address(words[2])))
    raise cells.RowError('%r is no cue action (motion|timed_motion SLOT ID P1 P2 VALUE, clear WORD, '
                         'heading K WORD, copy_height K WORD)' % text)


def literal(row, section, in_module, cells):
    gate_list, gate_count = gates(row['gates'], cells)
    actions = [a.strip() for a in row['actions'].split(';')]
    if not 1 <= len(actions) <= 3:
        raise cells.RowError('one to three actions')
    action_list = [cue_action(a, in_module, cells) for a in actions]
    return '{0x%08Xu, %d, {%s}, %du, {%s}, %du, %d}' % (
        cells.hex_address(row['address']), section, ', '.join(gate_list), gate_count,
        ', '.join(action_list + ['{}'] * (3 - len(action_list))), len(action_list), cells.state(row['n']))
