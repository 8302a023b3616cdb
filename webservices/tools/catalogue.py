"""Writes a catalogue unit as JSON that a person can read and diff: an object or list whose members
are all plain values stays on one line; anything else opens one line per member."""
import json


def _flat(v):
    if isinstance(v, dict):
        return all(not isinstance(x, (dict, list)) or (isinstance(x, list) and all(not isinstance(y, (dict, list)) for y in x))
                   for x in v.values())
    if isinstance(v, list):
        return all(not isinstance(x, (dict, list)) for x in v)
    return True


def _dump(v, indent):
    if _flat(v):
        line = json.dumps(v, ensure_ascii=False, separators=(', ', ': '))
        if not (isinstance(v, list) and len(line) > 120):  # long lists of notes: one item a line
            return line
    pad = '  ' * (indent + 1)
    if isinstance(v, dict):
        items = ['%s%s: %s' % (pad, json.dumps(k, ensure_ascii=False), _dump(x, indent + 1)) for k, x in v.items()]
        return '{\n' + ',\n'.join(items) + '\n' + '  ' * indent + '}'
    items = [pad + _dump(x, indent + 1) for x in v]
    return '[\n' + ',\n'.join(items) + '\n' + '  ' * indent + ']'


def dumps(doc):
    return _dump(doc, 0) + '\n'
