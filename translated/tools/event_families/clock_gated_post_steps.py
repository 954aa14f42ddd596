"""Clock-gated actor cue with further steps
(velquora/event_overlay/clock_gated_post_steps.h).

  time_us   T: event_clock_reached_us(T) 0 keeps the own state
  post      motion|timed_motion SLOT MOTION P1 P2 VALUE
  before    steps before the post, after  steps after it: '-' or up to four
            ';'-separated actions of the gated_actions family (sound ID,
            set WORD VALUE, counter K1 K2, timer K1 K2, call ADDRESS [WORD...],
            ...), plus restart (start_shot_timer) and scalar_restart
            (start_scalar_shot_timer)
  own, next

step_list() and steps_literal() read the step columns of the other
handler-shape families as well.
"""
import importlib.util
import os

COLUMNS = ['address', 'time_us', 'post', 'before', 'after', 'own', 'next']
ROW = 'ClockGatedPostStepsRow'
ROUTINE = 'clock_gated_post_steps'
HEADER = 'velquora/event_overlay/clock_gated_post_steps.h'

MAX_STEPS = 4
SHOT_TIMERS = {'restart': 'call 0x8038BED4', 'scalar_restart': 'call 0x8038C158'}


def _gated_actions():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'gated_actions.py')
    spec = importlib.util.spec_from_file_location('event_family_gated_actions_steps', path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def step_list(text, most, cells, in_module):
    """'-' or up to `most` ';'-separated steps, as EventAction initializers."""
    text = text.strip()
    if text == '-':
        return []
    actions_of = _gated_actions()
    steps = []
    for item in text.split(';'):
        words = SHOT_TIMERS.get(item.strip(), item).split()
        if words and words[0] in ('place', 'object'):
            # a tested record would have to be resolved before the gate acts
            raise cells.RowError('a step places only untested records (place_untested, object_untested)')
        steps.append(actions_of._action(words, cells, in_module))
    if len(steps) > most:
        raise cells.RowError('at most %d steps' % most)
    return steps


def steps_literal(before, after, cells, in_module):
    """The CueSteps initializer of two step columns."""
    b = step_list(before, MAX_STEPS, cells, in_module)
    a = step_list(after, MAX_STEPS, cells, in_module)
    return '{{%s}, %du, {%s}, %du}' % (', '.join(b), len(b), ', '.join(a), len(a))


def literal(row, section, in_module, cells):
    if row['post'].split()[0] not in ('motion', 'timed_motion'):
        raise cells.RowError('a clock-gated cue posts a motion or a timed motion')
    return '{0x%08Xu, %d, %du, %s, %s, %d, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(row['time_us'], 0, 0xFFFFFFFF),
        cells.actor_call(row['post']), steps_literal(row['before'], row['after'], cells, in_module),
        cells.state(row['own']), cells.state(row['next']))
