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
"""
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
