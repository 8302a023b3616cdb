#!/usr/bin/env python3
"""Turns a WSDL with its XSD (document/literal or rpc/encoded) into a catalogue unit, so a binding
can be regenerated when a provider's description is at hand.

    import_wsdl.py UNIT SERVICE.wsdl [--guid INTERFACE={GUID}]... [-o UNIT.json]

The interface identifiers are not part of a WSDL: they come from --guid (the ones the binding has
always registered) or, when missing, are derived from the interface's name and namespace.
Classes follow the schema's order; arrays and enumerations follow the classes."""
import argparse
import collections
import os
import re
import sys
import uuid
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402

OD = collections.OrderedDict
WSDL = 'http://schemas.xmlsoap.org/wsdl/'
SOAP = 'http://schemas.xmlsoap.org/wsdl/soap/'
XS = 'http://www.w3.org/2001/XMLSchema'
ENC = 'http://schemas.xmlsoap.org/soap/encoding/'
CREDENTIALS = {'token', 'Login', 'Senha', 'pHashAut'}
XS_TYPES = {'string': 'string', 'int': 'int', 'short': 'short', 'long': 'long', 'unsignedByte': 'byte',
            'boolean': 'boolean', 'double': 'double', 'float': 'float', 'decimal': 'decimal', 'dateTime': 'dateTime',
            'anyType': 'variant', 'base64Binary': 'stream'}
OPTN, UNBD, NLBL, UNQL = 1, 2, 4, 8


def q(ns, tag):
    return '{%s}%s' % (ns, tag)


class Importer:
    def __init__(self, path, unit, guids):
        self.unit = unit
        self.guids = guids
        with open(path, 'rb') as f:
            raw = f.read()
        m = re.match(rb'<\?xml[^>]*encoding=["\']([^"\']+)["\']', raw)
        self.encoding = m.group(1).decode().lower() if m else None
        # namespace prefixes in scope are needed to resolve type="p:name"
        self.prefixes = {}
        for _, (p, uri) in ET.iterparse(path, events=['start-ns']):
            self.prefixes.setdefault(p, uri)
        self.root = ET.parse(path).getroot()
        self.tns = self.root.get('targetNamespace')

    def qname(self, value):
        p, _, local = value.rpartition(':')
        return self.prefixes.get(p, ''), local

    # ------------------------------------------------------------------ schema
    def read_schemas(self, document):
        self.types = OD()      # name -> (kind, node, schema ns, qualified)
        self.elements = {}     # global element name -> node, schema ns, qualified
        for schema in self.root.iter(q(XS, 'schema')):
            ns = schema.get('targetNamespace')
            qualified = schema.get('elementFormDefault') == 'qualified'
            for node in schema:
                name = node.get('name')
                if node.tag == q(XS, 'complexType'):
                    self.types[name] = ('complex', node, ns, qualified)
                elif node.tag == q(XS, 'simpleType'):
                    self.types[name] = ('simple', node, ns, qualified)
                elif node.tag == q(XS, 'element'):
                    self.elements[name] = (node, ns, qualified)
        self.document = document
        self.type_ns = next(iter(self.types.values()))[2] if self.types else self.tns
        self.classes, self.arrays, self.enums = OD(), OD(), OD()
        for name, (kind, node, ns, qualified) in self.types.items():
            if kind == 'simple':
                lits = [e.get('value') for e in node.iter(q(XS, 'enumeration'))]
                self.enums[name] = OD(kind='enumeration', name=name, namespace=ns, literals=lits)
                continue
            arr = self.array_of(node)
            if arr:
                d = OD(kind='array', name=name, namespace=ns, itemType=arr[0])
                if arr[1]:
                    d['itemName'] = arr[1]
                self.arrays[name] = d
            else:
                self.classes[name] = (node, ns, qualified)

    def array_of(self, node):
        """(item type, item element) when a complex type is an array, else None"""
        for r in node.iter(q(XS, 'restriction')):
            if self.qname(r.get('base')) == (ENC, 'Array'):
                for a in r.iter(q(XS, 'attribute')):
                    for k, v in a.attrib.items():
                        if k.endswith('arrayType'):
                            return self.type_name(v.rstrip('[]')), None
        seq = node.find(q(XS, 'sequence'))
        if seq is not None and len(seq) == 1 and seq[0].get('maxOccurs') == 'unbounded' and node.find(q(XS, 'attribute')) is None:
            return self.type_name(seq[0].get('type')), seq[0].get('name')
        return None

    def type_name(self, value):
        ns, local = self.qname(value)
        if ns == XS:
            if local not in XS_TYPES:
                raise SystemExit('%s: xs:%s is not supported' % (self.unit, local))
            return XS_TYPES[local]
        return local

    def array_for_item(self, item):
        for a in self.arrays.values():
            if a['itemType'] == item:
                return a['name']
        name = 'ArrayOf' + item
        self.arrays[name] = OD(kind='array', name=name, namespace=self.type_ns, itemType=item)
        return name

    def flags(self, e, qualified):
        f = 0
        if e.get('minOccurs') == '0':
            f |= OPTN
        if e.get('maxOccurs') == 'unbounded':
            f |= UNBD
        if e.get('nillable') == 'true':
            f |= NLBL
        form = e.get('form')
        if self.document and (form == 'unqualified' or (form is None and not qualified)):
            f |= UNQL
        return f

    def prop(self, e, qualified):
        t = self.type_name(e.get('type'))
        f = self.flags(e, qualified)
        item = None
        if f & UNBD:
            item = e.get('name')
            t = self.array_for_item(t)
        p = OD(name=e.get('name'), type=t)
        if f:
            p['flags'] = f
        if item:
            p['itemName'] = item
        return p

    def class_entry(self, name, node, ns, qualified):
        d = OD(kind='class', name=name)
        if ns != self.type_ns:
            d['namespace'] = ns
        body = node
        ext = node.find('.//' + q(XS, 'extension'))
        if ext is not None:
            d['base'] = self.type_name(ext.get('base'))
            body = ext
        seq = body.find(q(XS, 'sequence'))
        if seq is None:
            seq = body.find(q(XS, 'all'))
        d['properties'] = [self.prop(e, qualified) for e in (seq if seq is not None else [])]
        return d

    # ------------------------------------------------------------------ interfaces
    def ns_of(self, t):
        if t in self.arrays:
            return self.arrays[t]['namespace']
        if t in self.enums:
            return self.enums[t]['namespace']
        if t in self.classes:
            return self.classes[t][1]
        return None

    def doc_param(self, e, qualified, result=False):
        t = self.type_name(e.get('type'))
        f = 0
        if e.get('nillable') == 'true':
            f |= NLBL
        if e.get('form') == 'unqualified' or (e.get('form') is None and not qualified):
            f |= UNQL
        p = OD() if result else OD(name=e.get('name'))
        p['type'] = t
        if not result and e.get('name') in CREDENTIALS:
            p['credential'] = True
        if result:
            p['element'] = e.get('name')
        ns = self.ns_of(t)
        if ns:
            p['namespace'] = ns
        if t in self.arrays and self.arrays[t].get('itemName'):
            p['itemName'] = self.arrays[t]['itemName']
        if f:
            p['flags'] = f
        if result:
            p['returnFlags'] = f | OPTN
        return p

    def wrapper(self, message):
        part = message.find(q(WSDL, 'part'))
        node, ns, qualified = self.elements[self.qname(part.get('element'))[1]]
        if node.get('type'):  # the wrapper's content is a named type
            _, node, ns, qualified = self.types[self.qname(node.get('type'))[1]]
        seq = node.find('.//' + q(XS, 'sequence'))
        return list(seq) if seq is not None else [], ns, qualified

    def interfaces(self):
        messages = {m.get('name'): m for m in self.root.findall(q(WSDL, 'message'))}
        port_types = {p.get('name'): p for p in self.root.findall(q(WSDL, 'portType'))}
        out = []
        for binding in self.root.findall(q(WSDL, 'binding')):
            sb = binding.find(q(SOAP, 'binding'))
            if sb is None:
                continue
            style = sb.get('style', 'document')
            pt = port_types[self.qname(binding.get('type'))[1]]
            bops = {o.get('name'): o for o in binding.findall(q(WSDL, 'operation'))}
            actions, ops, ns = [], [], None
            for op in pt.findall(q(WSDL, 'operation')):
                name = op.get('name')
                bop = bops[name]
                so = bop.find(q(SOAP, 'operation'))
                actions.append((name, so.get('soapAction') if so is not None else ''))
                inp = messages[self.qname(op.find(q(WSDL, 'input')).get('message'))[1]]
                outp = messages[self.qname(op.find(q(WSDL, 'output')).get('message'))[1]]
                d = OD(name=name)
                if style == 'rpc':
                    body = bop.find(q(WSDL, 'input')).find(q(SOAP, 'body'))
                    ns = ns or body.get('namespace')
                    ins = [(p.get('name'), self.type_name(p.get('type'))) for p in inp.findall(q(WSDL, 'part'))]
                    outs = [(p.get('name'), self.type_name(p.get('type'))) for p in outp.findall(q(WSDL, 'part'))]
                    in_names = [n for n, _ in ins]
                    params = []
                    for n, t in ins:
                        p = OD(name=n, type=t)
                        if n in [o for o, _ in outs]:
                            p['mode'] = 'inout'
                        if n in CREDENTIALS:
                            p['credential'] = True
                        params.append(p)
                    for n, t in outs:
                        if n != 'return' and n not in in_names:
                            params.append(OD(name=n, type=t, mode='out'))
                    order = op.get('parameterOrder')
                    if order:
                        idx = {n: i for i, n in enumerate(order.split())}
                        params.sort(key=lambda p: idx.get(p['name'], len(idx)))
                    d['params'] = params
                    ret = [t for n, t in outs if n == 'return']
                    if ret:
                        d['result'] = OD(type=ret[0])
                else:
                    args, ns_in, qualified = self.wrapper(inp)
                    ns = ns or ns_in
                    d['params'] = [self.doc_param(e, qualified) for e in args]
                    res, _, rq = self.wrapper(outp)
                    if res:
                        d['result'] = self.doc_param(res[0], rq, result=True)
                ops.append(d)
            itf = OD(name=pt.get('name'))
            itf['guid'] = self.guids.get(itf['name']) or \
                '{' + str(uuid.uuid5(uuid.NAMESPACE_URL, (ns or '') + '/' + itf['name'])).upper() + '}'
            itf['namespace'] = ns
            action = self.action_template(actions)
            if action:
                itf['soapAction'] = action
            itf['style'] = style
            if self.encoding:
                itf['encoding'] = self.encoding
            itf['operations'] = ops
            out.append(itf)
        return out

    @staticmethod
    def action_template(actions):
        tmpl = None
        for name, a in actions:
            if not a or name not in a:
                return None
            t = a.replace(name, '%operationName%', 1)
            if tmpl not in (None, t):
                return None
            tmpl = t
        return tmpl

    def run(self):
        style = 'document'
        for sb in self.root.iter(q(SOAP, 'binding')):
            style = sb.get('style', 'document')
        self.read_schemas(style == 'document')
        # the wrappers of document-style operations are not data classes
        if style == 'document':
            for part in self.root.iter(q(WSDL, 'part')):
                if part.get('element'):
                    node = self.elements[self.qname(part.get('element'))[1]][0]
                    if node.get('type'):
                        self.classes.pop(self.qname(node.get('type'))[1], None)
        types = [self.class_entry(n, *v) for n, v in self.classes.items()]
        itfs = self.interfaces()
        types += list(self.arrays.values()) + list(self.enums.values())
        classes = [t for t in types if t['kind'] == 'class']
        doc = OD(unit=self.unit, typeNamespace=self.type_ns)
        doc['stated'] = OD(classes=len(classes), arrays=len(self.arrays), enumerations=len(self.enums),
                           itemNames=sum(1 for c in classes for p in c['properties'] if 'itemName' in p))
        doc['interfaces'] = itfs
        doc['types'] = types
        return doc


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('unit')
    ap.add_argument('wsdl')
    ap.add_argument('--guid', action='append', default=[], help='INTERFACE={GUID}')
    ap.add_argument('-o', '--output')
    a = ap.parse_args(argv[1:])
    guids = dict(g.split('=', 1) for g in a.guid)
    text = catalogue.dumps(Importer(a.wsdl, a.unit, guids).run())
    if a.output:
        with open(a.output, 'w', encoding='utf-8') as f:
            f.write(text)
    else:
        sys.stdout.write(text)


if __name__ == '__main__':
    main(sys.argv)
