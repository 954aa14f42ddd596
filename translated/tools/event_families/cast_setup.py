"""A cast's set-up steps (velquora/event_overlay/cast_setup.h).

  steps   ';'-separated actions of the gated_actions family, in order: the
          slot bindings (bank BANK RECORD, next_actor_slot, bind_motion SLOT
          MAILBOX, bind_timed SLOT MAILBOX) and the chain start (call SETTER
          VALUE for an option, task DESCRIPTOR LINKS, release_actors, set WORD
          VALUE); a place or object action only untested
  n       the state returned
"""
COLUMNS = ['address', 'steps', 'n']
ROW = 'CastSetupRow'
ROUTINE = 'cast_setup'
HEADER = 'velquora/event_overlay/cast_setup.h'

MAX_STEPS = 24


def literal(row, section, in_module, cells):
    steps = cells.family_module('gated_actions').step_list(row['steps'], MAX_STEPS, cells, in_module)
    if not steps:
        raise cells.RowError('a cast set-up makes at least one step')
    return '{0x%08Xu, %d, {%s}, %du, %d}' % (cells.hex_address(row['address']), section, ', '.join(steps), len(steps),
                                            cells.state(row['n']))
