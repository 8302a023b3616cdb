#!/usr/bin/env python3
"""Stand-in of the national NF-e distribution service (NFeDistribuicaoDFe) for the tests: HTTPS on
127.0.0.1 only, a client certificate of the test CA required, SOAP 1.2, distDFeInt 1.01.

usage: standin.py <folder>   (prints the port it listens on, then serves until killed)

The folder holds:
  certs/server.pem, certs/server.key, certs/ca.pem   its certificate and the CA of its clients
  docs/<NSU>.xml    a document (gzip + base64 into docZip); <NSU>.raw is sent as it is (not gzip);
                    <NSU>.bomb decompresses to 64 MB; the NSU sequence is the files' names
  maxnsu            (optional) a maxNSU above the last file (a gap at the end)
  now               (optional) the clock, seconds since 1970; without it, the real one
  (consChNFe answers with every document that names the key, as chNFe or as the NF-e's Id)
  mode              (optional, used once and removed) a fault: naoxml, corte, lento, http500,
                    ultmenor, erro <cStat> <xMotivo>
It appends each call to calls.log and each call the service's rules forbid (too early, during the
656 block, an ultNSU it never gave, a 21st point query in an hour, a malformed request) to
violations.log, which a test expects to stay empty.

The events service (NFeRecepcaoEvento4, any path with "RecepcaoEvento") takes the recipient's
acknowledgements: each signature is checked by the xmlsec1 command-line tool against the test CA
(never by the code under test), and every field by the schema's rules; it answers 135, 573 for an
event it already has, 650 for a cancelled NF-e, 501 after the deadline (its own clock), and with the
mode "assinatura" (once) 297 for every event. The folder may also hold
  completas/<chave>.xml   the full NF-e the distribution hands out (as the next NSU) once a ciência,
                          confirmation or "operação não realizada" is registered for that key
and events.log gets one line per event answered.
"""
import subprocess
import tempfile
import base64
import gzip
import http.server
import json
import os
import re
import socketserver
import ssl
import sys
import threading
import time
import xml.etree.ElementTree as ET

SOAP = "http://www.w3.org/2003/05/soap-envelope"
WSDL = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe"
NFE = "http://www.portalfiscal.inf.br/nfe"
HOUR = 3600

folder = sys.argv[1]
lock = threading.Lock()
state = {}  # cnpj -> {"given": set of ultNSU answered, "wait": t, "blocked": t, "points": [t...]}


def now():
    try:
        with open(os.path.join(folder, "now")) as f:
            return int(f.read().strip())
    except FileNotFoundError:
        return int(time.time())


def log(name, entry):
    with open(os.path.join(folder, name), "a") as f:
        f.write(json.dumps(entry, ensure_ascii=False) + "\n")


def take_mode():
    p = os.path.join(folder, "mode")
    try:
        with open(p) as f:
            m = f.read().strip()
        os.remove(p)
        return m
    except FileNotFoundError:
        return ""


def documents():
    d = os.path.join(folder, "docs")
    out = {}
    for name in os.listdir(d) if os.path.isdir(d) else []:
        m = re.fullmatch(r"(\d{15})\.(xml|raw|bomb)", name)
        if m:
            out[int(m.group(1))] = (m.group(2), os.path.join(d, name))
    return out


def maxnsu(docs):
    top = max(docs) if docs else 0
    try:
        with open(os.path.join(folder, "maxnsu")) as f:
            top = max(top, int(f.read().strip()))
    except FileNotFoundError:
        pass
    return top


def schema_of(xml):
    for root, schema in (("resNFe", "resNFe_v1.01.xsd"), ("nfeProc", "procNFe_v4.00.xsd"),
                         ("resEvento", "resEvento_v1.01.xsd"), ("procEventoNFe", "procEventoNFe_v1.00.xsd")):
        if re.search(rb"<(\w+:)?" + root.encode() + rb"[\s>]", xml[:400]):
            return schema
    return "resNFe_v1.01.xsd"  # a lie on purpose: the client decides by the root element


def doczip(nsu, kind, path):
    with open(path, "rb") as f:
        raw = f.read()
    if kind == "xml":
        payload, schema = gzip.compress(raw), schema_of(raw)
    elif kind == "raw":
        payload, schema = raw, "procNFe_v4.00.xsd"
    else:
        payload, schema = gzip.compress(b"\0" * (64 * 1024 * 1024)), "procNFe_v4.00.xsd"
    return '<docZip NSU="%015d" schema="%s">%s</docZip>' % (nsu, schema, base64.b64encode(payload).decode())


def answer(cstat, motivo, ult=None, mx=None, zips=()):
    body = "<tpAmb>2</tpAmb><verAplic>STANDIN_1.0</verAplic><cStat>%d</cStat><xMotivo>%s</xMotivo><dhResp>%s</dhResp>" % (
        cstat, motivo, time.strftime("%Y-%m-%dT%H:%M:%S-03:00", time.gmtime(now() - 3 * HOUR)))
    if ult is not None:
        body += "<ultNSU>%015d</ultNSU><maxNSU>%015d</maxNSU>" % (ult, mx)
    if zips:
        body += "<loteDistDFeInt>" + "".join(zips) + "</loteDistDFeInt>"
    return ('<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="%s"><soap:Body>'
            '<nfeDistDFeInteresseResponse xmlns="%s"><nfeDistDFeInteresseResult>'
            '<retDistDFeInt xmlns="%s" versao="1.01">%s</retDistDFeInt>'
            '</nfeDistDFeInteresseResult></nfeDistDFeInteresseResponse></soap:Body></soap:Envelope>'
            % (SOAP, WSDL, NFE, body)).encode()


def forbid(entry, why):
    entry = dict(entry, violacao=why)
    log("violations.log", entry)


def handle(request_body, peer_cnpj, content_type, mode):
    t = now()
    try:
        env = ET.fromstring(request_body)
    except ET.ParseError as e:
        return 400, b"bad xml %s" % str(e).encode(), {"erro": "xml"}
    call = {"t": t}
    req = env.find("{%s}Body/{%s}nfeDistDFeInteresse/{%s}nfeDadosMsg/{%s}distDFeInt" % (SOAP, WSDL, WSDL, NFE))
    if env.tag != "{%s}Envelope" % SOAP or req is None or req.get("versao") != "1.01":
        forbid(call, "pedido malformado")
        return 200, answer(215, "Rejeicao: Falha no schema XML"), call
    if "application/soap+xml" not in content_type or "nfeDistDFeInteresse" not in content_type:
        forbid(call, "Content-Type sem a ação SOAP 1.2")
    cnpj = req.findtext("{%s}CNPJ" % NFE, "")
    call["cnpj"] = cnpj
    if req.findtext("{%s}tpAmb" % NFE) not in ("1", "2") or not re.fullmatch(r"\d{2}", req.findtext("{%s}cUFAutor" % NFE, "")):
        forbid(call, "tpAmb ou cUFAutor inválido")
    if cnpj[:8] != peer_cnpj[:8]:
        return 200, answer(593, "Rejeicao: CNPJ-Base consultado difere do CNPJ-Base do Certificado Digital"), call
    dist, cons = req.find("{%s}distNSU" % NFE), req.find("{%s}consNSU" % NFE)
    conskey = req.find("{%s}consChNFe" % NFE)
    with lock:
        s = state.setdefault(cnpj, {"given": {0}, "wait": 0, "blocked": 0, "points": []})
        if t < s["blocked"]:
            forbid(call, "chamada durante o bloqueio de uma hora")
            s["blocked"] = t + HOUR
            return 200, answer(656, "Rejeicao: Consumo Indevido"), call
        docs = documents()
        mx = maxnsu(docs)
        if dist is not None:
            text = dist.findtext("{%s}ultNSU" % NFE, "")
            call.update(tipo="distNSU", nsu=text)
            if not re.fullmatch(r"\d{15}", text):
                forbid(call, "ultNSU sem 15 dígitos")
                return 200, answer(215, "Rejeicao: Falha no schema XML"), call
            ult = int(text)
            if t < s["wait"]:
                forbid(call, "distNSU antes da hora (depois de 137 ou ultNSU = maxNSU)")
                s["blocked"] = t + HOUR
                return 200, answer(656, "Rejeicao: Consumo Indevido (Deve ser aguardado 1 hora)"), call
            if ult not in s["given"]:
                forbid(call, "ultNSU que o serviço nunca devolveu (pulado, +1 ou inventado)")
            if mode.startswith("erro "):
                _, cstat, motivo = mode.split(" ", 2)
                return 200, answer(int(cstat), motivo), call
            page = sorted(n for n in docs if n > ult)[:50]
            if not page and ult >= mx:
                s["wait"] = t + HOUR
                call["cStat"] = 137
                return 200, answer(137, "Nenhum documento localizado", ult, mx), call
            new_ult = page[-1] if len(page) == 50 else mx
            if mode == "ultmenor":
                new_ult = max(0, ult - 10)
            s["given"].add(new_ult)
            if new_ult >= mx:
                s["wait"] = t + HOUR
            call.update(cStat=138, ultNSU=new_ult, docs=len(page))
            return 200, answer(138, "Documento(s) localizado(s)", new_ult, mx, [doczip(n, *docs[n]) for n in page]), call
        if cons is not None:
            text = cons.findtext("{%s}NSU" % NFE, "")
            call.update(tipo="consNSU", nsu=text)
            s["points"] = [p for p in s["points"] if p > t - HOUR] + [t]
            if len(s["points"]) > 20:
                forbid(call, "mais de 20 consultas pontuais na hora")
                s["blocked"] = t + HOUR
                return 200, answer(656, "Rejeicao: Consumo Indevido"), call
            n = int(text) if re.fullmatch(r"\d{15}", text) else -1
            if n in docs:
                return 200, answer(138, "Documento localizado", n, mx, [doczip(n, *docs[n])]), call
            return 200, answer(137, "Nenhum documento localizado", n, mx), call
        if conskey is not None:
            key = conskey.findtext("{%s}chNFe" % NFE, "")
            call.update(tipo="consChNFe", chave=key)
            s["points"] = [p for p in s["points"] if p > t - HOUR] + [t]
            if len(s["points"]) > 20:
                forbid(call, "mais de 20 consultas pontuais na hora")
                s["blocked"] = t + HOUR
                return 200, answer(656, "Rejeicao: Consumo Indevido"), call
            if not re.fullmatch(r"\d{44}", key):
                forbid(call, "chNFe sem 44 dígitos")
                return 200, answer(215, "Rejeicao: Falha no schema XML"), call
            found = []
            for n in sorted(docs):
                kind, path = docs[n]
                if kind == "xml":
                    with open(path, "rb") as f:
                        if re.search(rb"<(\w+:)?chNFe>" + key.encode() + rb"<|Id=\"NFe" + key.encode() + rb"\"", f.read()):
                            found.append(n)
            if found:
                return 200, answer(138, "Documento localizado", max(found), mx, [doczip(n, *docs[n]) for n in found]), call
            return 200, answer(137, "Nenhum documento localizado", 0, mx), call
        forbid(call, "pedido sem distNSU, consNSU nem consChNFe")
        return 200, answer(215, "Rejeicao: Falha no schema XML"), call


EVT = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4"
DSIG = "http://www.w3.org/2000/09/xmldsig#"
DESC = {"210200": "Confirmacao da Operacao", "210210": "Ciencia da Operacao",
        "210220": "Desconhecimento da Operacao", "210240": "Operacao nao Realizada"}
PRAZO = {"210210": 10, "210200": 180, "210220": 180, "210240": 180}
registered = {}  # (chave, tpEvento, seq) -> (nProt, dhRegEvento)
released = set()
prot_counter = [0]


def chave_valida(ch):
    if not re.fullmatch(r"\d{44}", ch):
        return False
    soma, peso = 0, 2
    for d in reversed(ch[:43]):
        soma += int(d) * peso
        peso = 2 if peso == 9 else peso + 1
    r = soma % 11
    return int(ch[43]) == (0 if r < 2 else 11 - r)


def notas():
    """Per key: authorisation time and whether cancelled, from the documents it hands out."""
    out = {}
    for n, (kind, path) in documents().items():
        if kind != "xml":
            continue
        with open(path, "rb") as f:
            x = f.read().decode("utf-8", "replace")
        ch = re.search(r"<chNFe>(\d{44})</chNFe>", x) or re.search(r'Id="NFe(\d{44})"', x)
        if not ch:
            continue
        info = out.setdefault(ch.group(1), {"aut": None, "cancelada": False})
        rec = re.search(r"<dhRecbto>([^<]+)</dhRecbto>", x)
        if rec and ("<resNFe" in x or "<nfeProc" in x):
            info["aut"] = iso_seconds(rec.group(1))
        if "<cSitNFe>3</cSitNFe>" in x or "<tpEvento>110111</tpEvento>" in x:
            info["cancelada"] = True
    return out


def iso_seconds(text):
    from datetime import datetime
    return int(datetime.fromisoformat(text).timestamp())


def release_full(ch):
    p = os.path.join(folder, "completas", ch + ".xml")
    if ch in released or not os.path.exists(p):
        return
    released.add(ch)
    docs = documents()
    nxt = maxnsu(docs) + 1
    with open(p, "rb") as f:
        data = f.read()
    tmp = os.path.join(folder, "docs", "%015d.tmp" % nxt)
    with open(tmp, "wb") as f:
        f.write(data)
    os.rename(tmp, os.path.join(folder, "docs", "%015d.xml" % nxt))


def verify_signature(raw_event, peer_der):
    """The independent check: xmlsec1 verifies the enveloped signature with the test CA."""
    if b"xmlns=" not in raw_event.split(b">", 1)[0]:
        raw_event = raw_event.replace(b"<evento", b'<evento xmlns="%s"' % NFE.encode(), 1)
    with tempfile.NamedTemporaryFile(suffix=".xml", delete=False) as f:
        f.write(raw_event)
        name = f.name
    try:
        p = subprocess.run(["xmlsec1", "--verify", "--trusted-pem", os.path.join(folder, "certs", "ca.pem"),
                            "--id-attr:Id", "infEvento", name], capture_output=True, timeout=30)
        if p.returncode != 0:
            return "xmlsec1 recusou a assinatura: " + p.stderr.decode("utf-8", "replace")[-400:]
    finally:
        os.remove(name)
    ev = ET.fromstring(raw_event)
    sig = ev.find("{%s}Signature" % DSIG)
    inf = ev.find("{%s}infEvento" % NFE)
    if sig is None or list(ev)[-1] is not sig:
        return "Signature não é o último filho de evento"
    si = sig.find("{%s}SignedInfo" % DSIG)
    algs = (si.find("{%s}CanonicalizationMethod" % DSIG).get("Algorithm"), si.find("{%s}SignatureMethod" % DSIG).get("Algorithm"))
    if algs != ("http://www.w3.org/TR/2001/REC-xml-c14n-20010315", "http://www.w3.org/2000/09/xmldsig#rsa-sha1"):
        return "algoritmos da assinatura: %s" % (algs,)
    refs = si.findall("{%s}Reference" % DSIG)
    if len(refs) != 1 or refs[0].get("URI") != "#" + inf.get("Id"):
        return "Reference URI diferente do Id de infEvento"
    tr = [t.get("Algorithm") for t in refs[0].find("{%s}Transforms" % DSIG)]
    if tr != ["http://www.w3.org/2000/09/xmldsig#enveloped-signature", "http://www.w3.org/TR/2001/REC-xml-c14n-20010315"]:
        return "transformações: %s" % tr
    if refs[0].find("{%s}DigestMethod" % DSIG).get("Algorithm") != "http://www.w3.org/2000/09/xmldsig#sha1":
        return "DigestMethod não é SHA-1"
    ki = sig.find("{%s}KeyInfo" % DSIG)
    if ki is None or [c.tag for c in ki] != ["{%s}X509Data" % DSIG] or [c.tag for c in ki[0]] != ["{%s}X509Certificate" % DSIG]:
        return "KeyInfo deve ter só X509Data/X509Certificate"
    if peer_der and base64.b64decode(ki[0][0].text) != peer_der:
        return "o certificado da assinatura não é o da conexão"
    return None


def evento_answer(cstat, motivo, lote="", rets=()):
    body = ("<idLote>%s</idLote><tpAmb>2</tpAmb><verAplic>STANDIN_1.0</verAplic><cOrgao>91</cOrgao><cStat>%d</cStat>"
            "<xMotivo>%s</xMotivo>" % (lote, cstat, motivo)) + "".join(rets)
    return ('<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="%s"><soap:Body>'
            '<nfeRecepcaoEventoNFResult xmlns="%s"><retEnvEvento xmlns="%s" versao="1.00">%s</retEnvEvento>'
            '</nfeRecepcaoEventoNFResult></soap:Body></soap:Envelope>' % (SOAP, EVT, NFE, body)).encode()


def ret_evento(ch, tp, seq, cstat, motivo, prot="", dh=""):
    x = ("<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>STANDIN_1.0</verAplic><cOrgao>91</cOrgao>"
         "<cStat>%d</cStat><xMotivo>%s</xMotivo><chNFe>%s</chNFe><tpEvento>%s</tpEvento><xEvento>%s</xEvento>"
         "<nSeqEvento>%d</nSeqEvento>" % (cstat, motivo, ch, tp, DESC.get(tp, ""), seq))
    if prot:
        x += "<dhRegEvento>%s</dhRegEvento><nProt>%s</nProt>" % (dh, prot)
    return x + "</infEvento></retEvento>"


def handle_eventos(body, peer_cnpj, peer_der, content_type, mode):
    t = now()
    call = {"t": t, "tipo": "evento"}
    if "application/soap+xml" not in content_type or "nfeRecepcaoEvento" not in content_type:
        forbid(call, "Content-Type sem a ação SOAP 1.2 nfeRecepcaoEvento")
    try:
        env = ET.fromstring(body)
    except ET.ParseError as e:
        forbid(call, "XML malformado: %s" % e)
        return 200, evento_answer(215, "Rejeicao: Falha no schema XML"), call
    req = env.find("{%s}Body/{%s}nfeDadosMsg/{%s}envEvento" % (SOAP, EVT, NFE))
    if env.tag != "{%s}Envelope" % SOAP or req is None or req.get("versao") != "1.00":
        forbid(call, "pedido de evento malformado")
        return 200, evento_answer(215, "Rejeicao: Falha no schema XML"), call
    m = re.search(rb"<envEvento[\s>].*</envEvento>", body, re.S)
    if re.search(rb">\s+<", m.group(0)):
        forbid(call, "espaços ou quebras de linha entre as tags")
    lote = req.findtext("{%s}idLote" % NFE, "")
    if not re.fullmatch(r"\d{1,15}", lote):
        forbid(call, "idLote inválido: %r" % lote)
    raws = re.findall(rb"<evento[\s>].*?</evento>", m.group(0), re.S)
    evs = req.findall("{%s}evento" % NFE)
    call["eventos"] = len(evs)
    if not 1 <= len(evs) <= 20 or len(raws) != len(evs):
        forbid(call, "lote com %d eventos" % len(evs))
        return 200, evento_answer(491, "Rejeicao: quantidade de eventos", lote), call
    conhecidas = notas()
    rets = []
    with lock:
        for raw, ev in zip(raws, evs):
            inf = ev.find("{%s}infEvento" % NFE)
            f = lambda n: inf.findtext("{%s}%s" % (NFE, n), "")
            ch, tp, seq_text = f("chNFe"), f("tpEvento"), f("nSeqEvento")
            seq = int(seq_text) if re.fullmatch(r"[1-9]\d?", seq_text) else 0
            entry = dict(call, chave=ch, tpEvento=tp, nSeqEvento=seq_text)
            just = inf.findtext("{%s}detEvento/{%s}xJust" % (NFE, NFE))
            problems = []
            if ev.get("versao") != "1.00" or f("verEvento") != "1.00" or inf.find("{%s}detEvento" % NFE).get("versao") != "1.00":
                problems.append("versões")
            if inf.get("Id") != "ID%s%s%02d" % (tp, ch, seq):
                problems.append("Id %s" % inf.get("Id"))
            if f("cOrgao") != "91":
                problems.append("cOrgao %s" % f("cOrgao"))
            if f("tpAmb") not in ("1", "2"):
                problems.append("tpAmb")
            if f("CNPJ") != peer_cnpj:
                problems.append("CNPJ do autor %s não é o do certificado %s" % (f("CNPJ"), peer_cnpj))
            if not chave_valida(ch):
                problems.append("chave inválida")
            dh = f("dhEvento")
            if not re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d", dh):
                problems.append("dhEvento %s" % dh)
            elif iso_seconds(dh) > t + 300:
                problems.append("dhEvento no futuro")
            if tp not in DESC or inf.findtext("{%s}detEvento/{%s}descEvento" % (NFE, NFE)) != DESC.get(tp):
                problems.append("tpEvento/descEvento")
            if tp in ("210200", "210210") and just is not None:
                problems.append("xJust em %s" % tp)
            if tp == "210240" and just is None:
                problems.append("xJust ausente")
            if just is not None and (not 15 <= len(just) <= 255 or just != just.strip()):
                problems.append("xJust fora das regras")
            if tp == "210210" and seq != 1:
                problems.append("nSeqEvento da ciência")
            if tp in DESC and tp != "210210":
                have = len([k for k in registered if k[0] == ch and k[1] == tp])
                if seq > have + 1 or seq > 2 or seq < 1:
                    problems.append("nSeqEvento %s com %d registrados" % (seq_text, have))
            why = verify_signature(raw, peer_der)
            if why:
                problems.append(why)
            if problems:
                forbid(entry, "; ".join(problems))
            if why:
                cstat, motivo = 297, "Rejeicao: Assinatura difere do calculado"
            elif mode == "assinatura":
                cstat, motivo = 297, "Rejeicao: Assinatura difere do calculado"
            elif (ch, tp, seq) in registered:
                cstat, motivo = 573, "Rejeicao: Duplicidade de evento"
            elif ch not in conhecidas:
                cstat, motivo = 217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ"
            elif conhecidas[ch]["cancelada"]:
                cstat, motivo = 650, "Rejeicao: Evento de manifestacao para NF-e cancelada ou denegada"
            elif conhecidas[ch]["aut"] is not None and t > conhecidas[ch]["aut"] + PRAZO.get(tp, 0) * 86400:
                cstat, motivo = 501, "Rejeicao: Prazo do evento expirado"
            else:
                prot_counter[0] += 1
                prot = "891%012d" % prot_counter[0]
                dhreg = time.strftime("%Y-%m-%dT%H:%M:%S-03:00", time.gmtime(t - 3 * HOUR))
                registered[(ch, tp, seq)] = (prot, dhreg)
                if tp in ("210210", "210200", "210240"):
                    release_full(ch)
                log("events.log", dict(entry, cStat=135, nProt=prot))
                rets.append(ret_evento(ch, tp, seq, 135, "Evento registrado e vinculado a NF-e", prot, dhreg))
                continue
            log("events.log", dict(entry, cStat=cstat))
            rets.append(ret_evento(ch, tp, seq, cstat, motivo))
    return 200, evento_answer(128, "Lote de Evento Processado", lote, rets), call


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        cert = self.connection.getpeercert() or {}
        cn = ""
        for rdn in cert.get("subject", ()):
            for k, v in rdn:
                if k == "commonName":
                    cn = v
        mode = take_mode()
        if "RecepcaoEvento" in self.path:
            status, payload, call = handle_eventos(body, cn.rsplit(":", 1)[-1], self.connection.getpeercert(binary_form=True),
                                                   self.headers.get("Content-Type", ""), mode)
        else:
            status, payload, call = handle(body, cn.rsplit(":", 1)[-1], self.headers.get("Content-Type", ""), mode)
        log("calls.log", call)
        if mode == "lento":
            time.sleep(4)
        if mode == "http500":
            status, payload = 500, b"<html>erro interno</html>"
        if mode == "naoxml":
            payload = b"<html><body>Servico temporariamente indisponivel"
        self.send_response(status)
        self.send_header("Content-Type", "application/soap+xml; charset=utf-8")
        self.send_header("Content-Length", str(len(payload)))
        self.send_header("Connection", "close")
        self.end_headers()
        if mode == "corte":
            self.wfile.write(payload[: len(payload) // 3])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
            return
        self.wfile.write(payload)
        self.close_connection = True


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def get_request(self):
        sock, addr = super().get_request()
        return sock, addr


def main():
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(os.path.join(folder, "certs", "server.pem"), os.path.join(folder, "certs", "server.key"))
    ctx.load_verify_locations(os.path.join(folder, "certs", "ca.pem"))
    ctx.verify_mode = ssl.CERT_REQUIRED
    httpd = Server(("127.0.0.1", 0), Handler)
    httpd.socket = ctx.wrap_socket(httpd.socket, server_side=True)
    print(httpd.server_address[1], flush=True)
    httpd.serve_forever()


if __name__ == "__main__":
    main()
