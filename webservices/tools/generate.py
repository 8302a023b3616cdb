#!/usr/bin/env python3
"""Turns the web-service catalogue (one JSON file per unit) into C++: the data classes on the
remotable base, their enumerations and arrays, the interface tables and one registration routine
per unit.

    generate.py OUTDIR UNIT.json...

Writes OUTDIR/<unit>.h, OUTDIR/<unit>.cpp and OUTDIR/WebServices.{h,cpp}; a file is rewritten only
when its text changes, so an unchanged unit is not compiled again."""
import json
import os
import re
import sys

KEYWORDS = {
    'alignas', 'alignof', 'and', 'asm', 'auto', 'bool', 'break', 'case', 'catch', 'char', 'class', 'const', 'continue',
    'default', 'delete', 'do', 'double', 'else', 'enum', 'explicit', 'export', 'extern', 'false', 'float', 'for',
    'friend', 'goto', 'if', 'inline', 'int', 'long', 'mutable', 'namespace', 'new', 'not', 'operator', 'or', 'private',
    'protected', 'public', 'register', 'return', 'short', 'signed', 'sizeof', 'static', 'struct', 'switch', 'template',
    'this', 'throw', 'true', 'try', 'typedef', 'typeid', 'typename', 'union', 'unsigned', 'using', 'virtual', 'void',
    'volatile', 'while', 'xor', 'info', 'typeInfo', 'field_', 'NULL', 'signals', 'slots', 'emit', 'foreach'}

# Macros that the compiler, the C library or Qt define as plain words (GNU mode defines linux and
# unix): a name equal to one of them would be replaced before the compiler sees it.
MACROS = {
    'linux', 'unix', 'i386', 'errno', 'assert', 'stdin', 'stdout', 'stderr', 'EOF', 'NULL', 'offsetof', 'major',
    'minor', 'makedev', 'forever', 'TRUE', 'FALSE', 'DOMAIN', 'OVERFLOW', 'UNDERFLOW', 'SING', 'TLOSS', 'PLOSS',
    'HUGE', 'NAN', 'INFINITY', 'BUFSIZ', 'FILENAME_MAX', 'CHAR_BIT', 'INT_MAX', 'INT_MIN', 'Q_SIGNALS', 'Q_SLOTS'}

SCALARS = {
    # catalogue type: (Kind, storage, accessor type)
    'string': ('String', 'QString', 'QString'),
    'int': ('Int', 'int', 'int'),
    'short': ('Short', 'std::int16_t', 'std::int16_t'),
    'long': ('Long', 'std::int64_t', 'std::int64_t'),
    'byte': ('Byte', 'std::uint8_t', 'std::uint8_t'),
    'double': ('Double', 'double', 'double'),
    'float': ('Float', 'float', 'float'),
    'boolean': ('Bool', 'bool', 'bool'),
    'xml': ('Xml', 'QString', 'QString'),
    'dateTime': ('DateTime', 'soap::TRemotable*', 'soap::TXSDateTime*'),
    'decimal': ('Decimal', 'soap::TRemotable*', 'soap::TXSDecimal*'),
    'variant': ('Variant', None, None),
    'stream': ('Stream', None, None),
}
OWNED_SCALARS = {'dateTime', 'decimal'}
ITEM_KINDS = {'string': 'String', 'int': 'Int', 'long': 'Long', 'boolean': 'Bool', 'double': 'Double'}


def ident(name):
    return name + '_' if name in KEYWORDS or name in MACROS else name


class Names:
    """C++ names for one scope (a unit's types, an enumeration's literals, a class's properties).
    A description's name may be anything an XML name may be: characters other than letters, digits
    and '_' become '_', a leading digit gets a '_' before it, a reserved spelling ('__', '_' and a
    capital) an 'N' before it, and a name that comes out equal to one already given gets a number
    after it. A name that is already a plain identifier stays as it is."""

    def __init__(self):
        self.part = {}    # description name -> the part that other identifiers are made from
        self.taken = set()

    def add(self, name):
        if name in self.part:
            return self.part[name]
        base = re.sub(r'[^A-Za-z0-9_]', '_', name) or '_'
        if base[0].isdigit():
            base = '_' + base
        if re.match(r'_[A-Z]', base) or '__' in base:
            base = 'N' + base.replace('__', '_U_')
        part, n = base, 2
        while part in self.taken or ident(part) in self.taken:
            part = '%s_%d' % (base, n)
            n += 1
        self.taken.update({part, ident(part)})
        self.part[name] = part
        return part

    def __call__(self, name):
        """the part for composed identifiers (props_X, FX, setX)"""
        return self.part[name]

    def ident(self, name):
        """the identifier standing by itself"""
        return ident(self.part[name])


def cstr(s):
    if s is None:
        return 'nullptr'
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


class Unit:
    def __init__(self, doc):
        self.doc = doc
        self.name = doc['unit']
        self.ns = doc['typeNamespace']
        self.types = doc['types']
        self.byname = {t['name']: t for t in self.types}
        self.classes = [t for t in self.types if t['kind'] == 'class']
        self.arrays = [t for t in self.types if t['kind'] == 'array']
        self.enums = [t for t in self.types if t['kind'] == 'enumeration']
        self.tn = Names()
        for t in self.types:
            self.tn.add(t['name'])
        self.pn, self.ln = {}, {}
        for c in self.classes:
            self.pn[c['name']] = Names()
            for p in c.get('properties', []):
                self.pn[c['name']].add(p['name'])
        for e in self.enums:
            self.ln[e['name']] = Names()
            for x in e['literals']:
                self.ln[e['name']].add(x)
        self.itn, self.opn = Names(), {}
        for itf in doc['interfaces']:
            self.itn.add(itf['name'])
            self.opn[itf['name']] = Names()
            for op in itf['operations']:
                self.opn[itf['name']].add(op['name'])

    def q(self, name):
        return '::' + self.name + '::' + self.tn.ident(name)

    def info(self, name):
        t = self.byname[name]
        if t['kind'] == 'class':
            return '&' + self.q(name) + '::info'
        return '&' + self.name + '::' + ('arr_' if t['kind'] == 'array' else 'enum_') + self.tn(name)

    def type_ns(self, t):
        if t['kind'] == 'class' and 'elementOf' in t:
            return self.type_ns(self.byname[t['elementOf']])
        return t.get('namespace', self.ns)

    def base_of(self, c):
        return c.get('elementOf') or c.get('base')

    def describe(self, type_):
        """catalogue type -> (Kind, storage, accessor, TypeInfo expr, owned-object?, object-array?)"""
        if type_ in SCALARS:
            k, st, acc = SCALARS[type_]
            return k, st, acc, 'nullptr', type_ in OWNED_SCALARS, False
        t = self.byname[type_]
        if t['kind'] == 'class':
            return 'Object', 'soap::TRemotable*', self.q(type_) + '*', self.info(type_), True, False
        if t['kind'] == 'enumeration':
            return 'Enum', 'int', self.q(type_), self.info(type_), False, False
        item = t['itemType']
        if item == 'string':
            return 'Array', 'soap::StringArray', 'soap::StringArray', self.info(type_), False, False
        if item == 'int':
            return 'Array', 'soap::IntArray', 'soap::IntArray', self.info(type_), False, False
        if item in SCALARS:
            raise SystemExit('%s: arrays of %s are not supported' % (self.name, item))
        acc = 'soap::ObjArray<' + self.q(item) + '>'
        return 'Array', acc, acc, self.info(type_), False, True

    def ordered_classes(self):
        """bases before the classes that derive from them"""
        done, out = set(), []

        def visit(c):
            if c['name'] in done:
                return
            b = self.base_of(c)
            if b:
                visit(self.byname[b])
            done.add(c['name'])
            out.append(c)
        for c in self.classes:
            visit(c)
        return out

    # ---------------------------------------------------------------- header
    def header(self):
        n = self.name
        o = ['// Generated from webservices/%s.json by webservices/tools/generate.py. Do not edit.' % n,
             '#pragma once', '#include "soap/Remotable.h"', '',
             'namespace soap { struct UnitInfo; }', '', 'namespace %s {' % n, '']
        for e in self.enums:
            if not e['literals']:
                o.append('// literals not at hand')
            ln = self.ln[e['name']]
            o.append('enum class %s : int { %s };' % (self.tn.ident(e['name']), ', '.join(ln.ident(x) for x in e['literals'])))
        if self.enums:
            o.append('')
        for c in self.classes:
            o.append('class %s;' % self.tn.ident(c['name']))
        o.append('')
        for a in self.arrays:
            _, st, _, _, _, _ = self.describe(a['name'])
            o.append('using %s = %s;' % (self.tn.ident(a['name']), st))
        o.append('')
        deferred = []
        for c in self.ordered_classes():
            cn = self.tn.ident(c['name'])
            pnames = self.pn[c['name']]
            base = self.base_of(c)
            bq = self.q(base) if base else 'soap::TRemotable'
            if c.get('described') is False:
                o.append('// description not at hand: generated without properties')
            if 'note' in c:
                o.append('// ' + c['note'])
            o.append('class %s : public %s {' % (cn, bq))
            o.append('public:')
            o.append('    static const soap::TypeInfo info;')
            o.append('    const soap::TypeInfo& typeInfo() const override { return info; }')
            props = c.get('properties', [])
            owned_arrays = [p for p in props if self.describe(p['type'])[5]]
            owned_objs = [p for p in props if self.describe(p['type'])[4]]
            if owned_arrays or owned_objs:
                o.append('    ~%s() override;' % cn)
            fields = []
            for p in props:
                pn = pnames.ident(p['name'])
                pp = pnames(p['name'])  # FX, setX, X_Specified
                kind, st, acc, _, owned, objarr = self.describe(p['type'])
                optional = (p.get('flags', 0) & 1) != 0
                spec = ' F%s_Specified = true;' % pp if optional else ''
                if kind in ('Object', 'DateTime', 'Decimal'):
                    o.append('    %s %s() const;' % (acc, pn))
                    o.append('    void set%s(%s v) { F%s = v;%s }' % (pp, acc, pp, spec))
                    deferred.append('inline %s %s::%s() const { return static_cast<%s>(F%s); }' %
                                    (acc, self.q(c['name']), pn, acc, pp))
                elif kind == 'Enum':
                    o.append('    %s %s() const { return static_cast<%s>(F%s); }' % (acc, pn, acc, pp))
                    o.append('    void set%s(%s v) { F%s = static_cast<int>(v);%s }' % (pp, acc, pp, spec))
                elif kind == 'Array' or kind in ('String', 'Xml'):
                    o.append('    const %s& %s() const { return F%s; }' % (acc, pn, pp))
                    o.append('    void set%s(const %s& v) { F%s = v;%s }' % (pp, acc, pp, spec))
                else:
                    o.append('    %s %s() const { return F%s; }' % (acc, pn, pp))
                    o.append('    void set%s(%s v) { F%s = v;%s }' % (pp, acc, pp, spec))
                if optional:
                    o.append('    bool %s_Specified() const { return F%s_Specified; }' % (pp, pp))
                init = {'QString': '', 'soap::StringArray': '', 'soap::IntArray': ''}.get(st, None)
                if st.startswith('soap::ObjArray'):
                    init = ''
                if init is None:
                    init = ' = nullptr' if st.endswith('*') else (' = false' if st == 'bool' else ' = 0')
                fields.append('    %s F%s%s;' % (st, pp, init))
                if optional:
                    fields.append('    bool F%s_Specified = false;' % pp)
            if props:
                o.append('private:')
                o.append('    static soap::FieldRef field_(soap::TRemotable* self, int index);')
                o.append('    friend struct %sAccess;' % n)
                o.extend(fields)
            o.append('};')
            o.append('')
        o.extend(deferred)
        if deferred:
            o.append('')
        o.append('// Registers the unit\'s interfaces and types; returns the unit\'s table.')
        o.append('const soap::UnitInfo& Register%s();' % n)
        o.append('void Unregister%s();' % n)
        o.append('')
        o.append('} // namespace %s' % n)
        return '\n'.join(o) + '\n'

    # ---------------------------------------------------------------- source
    def source(self):
        n = self.name
        o = ['// Generated from webservices/%s.json by webservices/tools/generate.py. Do not edit.' % n,
             '#include "%s.h"' % n, '#include "soap/Registry.h"', '', 'namespace %s {' % n, '']
        # enumerations and arrays first: classes point at them
        for e in self.enums:
            if e['literals']:
                o.append('static const char* const lit_%s[] = {%s};' % (self.tn(e['name']), ', '.join(cstr(x) for x in e['literals'])))
        for e in self.enums:
            lits = ('lit_' + self.tn(e['name']), len(e['literals'])) if e['literals'] else ('nullptr', 0)
            o.append('static const soap::TypeInfo enum_%s{.category = soap::Category::Enum, .name = %s, .externalName = %s, .ns = %s, '
                     '.literals = %s, .literalCount = %d};' % (self.tn(e['name']), cstr(e['name']), cstr(e.get('externalName', e['name'])),
                                                               cstr(e.get('namespace', self.ns)), lits[0], lits[1]))
        for a in self.arrays:
            item = a['itemType']
            if item in ITEM_KINDS:
                ik, it = ITEM_KINDS[item], 'nullptr'
            else:
                ik, it = 'Object', '&' + self.q(item) + '::info'
            o.append('static const soap::TypeInfo arr_%s{.category = soap::Category::Array, .name = %s, .externalName = %s, .ns = %s, '
                     '.itemKind = soap::Kind::%s, .itemType = %s, .itemName = %s};' %
                     (self.tn(a['name']), cstr(a['name']), cstr(a.get('externalName', a['name'])), cstr(a.get('namespace', self.ns)),
                      ik, it, cstr(a.get('itemName'))))
        o.append('')
        o.append('struct %sAccess {' % n)
        for c in self.classes:
            props = c.get('properties', [])
            if not props:
                continue
            cq = self.q(c['name'])
            pnames = self.pn[c['name']]
            o.append('    static soap::FieldRef %s(soap::TRemotable* s, int i) {' % self.tn.ident(c['name']))
            o.append('        auto* o = static_cast<%s*>(s);' % cq)
            o.append('        switch (i) {')
            for i, p in enumerate(props):
                optional = (p.get('flags', 0) & 1) != 0
                pp = pnames(p['name'])
                o.append('        case %d: return {&o->F%s, %s};' % (i, pp, ('&o->F%s_Specified' % pp) if optional else 'nullptr'))
            o.append('        }')
            o.append('        return {nullptr, nullptr};')
            o.append('    }')
        o.append('};')
        o.append('')
        for c in self.classes:
            cq = self.tn.ident(c['name'])  # defined inside the unit's namespace
            cp = self.tn(c['name'])
            props = c.get('properties', [])
            pref = 'nullptr'
            if props:
                rows = []
                for p in props:
                    kind, _, _, ti, _, _ = self.describe(p['type'])
                    rows.append('    {%s, soap::Kind::%s, %d, %s, %s},' % (cstr(p['name']), kind, p.get('flags', 0), ti, cstr(p.get('itemName'))))
                o.append('static const soap::PropInfo props_%s[] = {' % cp)
                o.extend(rows)
                o.append('};')
                pref = 'props_' + cp
                o.append('soap::FieldRef %s::field_(soap::TRemotable* s, int i) { return %sAccess::%s(s, i); }' % (cq, n, cq))
            base = self.base_of(c)
            ext = c.get('externalName', c['name'])
            o.append('const soap::TypeInfo %s::info{.category = soap::Category::Class, .name = %s, .externalName = %s, .ns = %s, '
                     '.base = %s, .elementOf = %s, .props = %s, .propCount = %d, '
                     '.create = []() -> soap::TRemotable* { return new %s; }, .field = %s, .described = %s};' %
                     (cq, cstr(c['name']), cstr(ext), cstr(self.type_ns(c)),
                      ('&' + self.q(base) + '::info') if base else 'nullptr',
                      ('&' + self.q(c['elementOf']) + '::info') if 'elementOf' in c else 'nullptr',
                      pref, len(props), cq, ('%sAccess::%s' % (n, cq)) if props else 'nullptr',
                      'false' if c.get('described') is False else 'true'))
            owned_arrays = [p for p in props if self.describe(p['type'])[5]]
            owned_objs = [p for p in props if self.describe(p['type'])[4]]
            if owned_arrays or owned_objs:
                pnames = self.pn[c['name']]
                o.append('%s::~%s() {' % (cq, cq))
                for p in owned_arrays:
                    o.append('    for (auto& e : F%s.items) { delete e; e = nullptr; }' % pnames(p['name']))
                    o.append('    F%s.items.clear();' % pnames(p['name']))
                for p in owned_objs:
                    o.append('    delete F%s; F%s = nullptr;' % (pnames(p['name']), pnames(p['name'])))
                o.append('}')
        o.append('')
        # interfaces
        for itf in self.doc['interfaces']:
            iname = self.itn(itf['name'])
            opn = self.opn[itf['name']]
            style = 'Document' if itf['style'] == 'document' else 'Rpc'
            for op in itf['operations']:
                ps = op.get('params', [])
                if ps:
                    o.append('static const soap::ParamInfo p_%s_%s[] = {' % (iname, opn(op['name'])))
                    for p in ps:
                        o.append('    %s,' % self.param(p))
                    o.append('};')
            o.append('static const soap::OperationInfo ops_%s[] = {' % iname)
            for op in itf['operations']:
                ps = op.get('params', [])
                r = op.get('result')
                if r and 'type' in r:
                    rp = self.param(dict(name='return', type=r['type'], namespace=r.get('namespace'), itemName=r.get('itemName'),
                                         flags=r.get('flags', 0)))
                else:
                    rp = '{"return", soap::Kind::None, nullptr, soap::ParamMode::Out, %s, nullptr, %d, false}' % (
                        cstr(r.get('namespace')) if r else 'nullptr', r.get('flags', 0) if r else 0)
                o.append('    {%s, %s, %d, %s, %s, %s, %d},' % (
                    cstr(op['name']), ('p_%s_%s' % (iname, opn(op['name']))) if ps else 'nullptr', len(ps),
                    'false' if op.get('described') is False else 'true', rp,
                    cstr(r.get('element')) if r else 'nullptr', r.get('returnFlags', 0) if r else 0))
            o.append('};')
            o.append('static const soap::InterfaceInfo if_%s{%s, %s, %s, %s, soap::Style::%s, %s, ops_%s, %d};' % (
                iname, cstr(itf['name']), cstr(itf['guid']), cstr(itf['namespace']), cstr(itf.get('soapAction')), style,
                cstr(itf.get('encoding')), iname, len(itf['operations'])))
        o.append('')
        o.append('static const soap::InterfaceInfo* const interfaces[] = {%s};' %
                 ', '.join('&if_' + self.itn(i['name']) for i in self.doc['interfaces']))
        o.append('// in the order of the description')
        o.append('static const soap::TypeInfo* const types[] = {')
        for t in self.types:
            o.append('    %s,' % self.info(t['name']))
        o.append('};')
        st = self.doc['stated']
        o.append('static const soap::UnitInfo unit{%s, interfaces, %d, types, %d, {%d, %d, %d, %d}};' % (
            cstr(n), len(self.doc['interfaces']), len(self.types), st['classes'], st['arrays'], st['enumerations'], st['itemNames']))
        o.append('')
        o.append('const soap::UnitInfo& Register%s() {' % n)
        o.append('    soap::Registry::instance().registerUnit(unit);')
        o.append('    return unit;')
        o.append('}')
        o.append('void Unregister%s() { soap::Registry::instance().unregisterUnit(QStringLiteral(%s)); }' % (n, cstr(n)))
        o.append('')
        o.append('} // namespace %s' % n)
        return '\n'.join(o) + '\n'

    def param(self, p):
        t = p['type']
        kind, _, _, ti, _, _ = self.describe(t)
        mode = {'inout': 'InOut', 'out': 'Out'}.get(p.get('mode'), 'In')
        return '{%s, soap::Kind::%s, %s, soap::ParamMode::%s, %s, %s, %d, %s}' % (
            cstr(p['name']), kind, ti, mode, cstr(p.get('namespace')), cstr(p.get('itemName')), p.get('flags', 0),
            'true' if p.get('credential') else 'false')


def write_if_changed(path, text):
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def main(argv):
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    units = []
    for path in argv[2:]:
        with open(path, encoding='utf-8') as f:
            u = Unit(json.load(f))
        units.append(u)
        write_if_changed(os.path.join(out, u.name + '.h'), u.header())
        write_if_changed(os.path.join(out, u.name + '.cpp'), u.source())
    h = ['// Generated by webservices/tools/generate.py. Do not edit.', '#pragma once', '',
         'namespace webservices {', '',
         '// Registers every unit, in link order; the module calls it while it loads.',
         'void RegisterAll();', '// Drops what RegisterAll put in the registries (the module is unloading).',
         'void UnregisterAll();', '', '} // namespace webservices']
    c = ['// Generated by webservices/tools/generate.py. Do not edit.', '#include "WebServices.h"']
    c += ['#include "%s.h"' % u.name for u in units]
    c += ['', 'namespace webservices {', '', 'void RegisterAll() {']
    c += ['    %s::Register%s();' % (u.name, u.name) for u in units]
    c += ['}', '', 'void UnregisterAll() {']
    c += ['    %s::Unregister%s();' % (u.name, u.name) for u in reversed(units)]
    c += ['}', '', '} // namespace webservices']
    write_if_changed(os.path.join(out, 'WebServices.h'), '\n'.join(h) + '\n')
    write_if_changed(os.path.join(out, 'WebServices.cpp'), '\n'.join(c) + '\n')


if __name__ == '__main__':
    main(sys.argv)
