#!/usr/bin/env python3
"""Local stand-ins of the outside servers the network tests talk to.

  standins.py certs DIR
      a test CA and server certificates for 127.0.0.1, ::1 and localhost
      (ca.pem, server.pem/server.key), one for another host signed by the same
      CA (wronghost.*), and a self-signed one nobody trusts (untrusted.*).
  standins.py ftp ROOT USER PASS HOST TLS CERTS
      TLS is "none", "offered" or "required" (login only after AUTH TLS).
  standins.py smtp MODE CERTS OUT USER PASS [CERT]
      MODE is "implicit", "starttls", "plain" or "denied" (STARTTLS offered,
      then refused); every message accepted is
      written to OUT as N.eml with N.env (sender and recipients, one a line).
  standins.py http CERTS CERT
      HTTPS routes /ok, /stall, /big, /redir-http, /redir-other, /redir-same,
      and the postal-code service /cep/DIGITS/json: 01001000 a full answer,
      02002000 only some keys, 03003000 malformed JSON, 04004000 an unknown
      state, 05005000 an answer after 5 s, any other code 404.
  standins.py soap CERTS CLIENTCA TLS
      HTTPS that requires a client certificate signed by CLIENTCA; TLS is "tls12"
      (1.2 or later) or "tls11" (only 1.1). A POST to /NNN answers status NNN with
      the request's Content-Type, SOAPAction, Accept-Charset and Authorization
      headers, the client's common name and the body; /lento answers after 1.5 s.
  standins.py sefaz CERTS CLIENTCA SCHEMAS DIR
      the state tax authority: SOAP 1.2 over HTTPS with a client certificate
      signed by CLIENTCA. Each request is saved as DIR/pedido-N.xml and checked
      (Content-Type, envelope, nfeDadosMsg namespace, the message against its
      schema in SCHEMAS, every NFe, infInut and infEvento signature); a failed
      check is appended to DIR/falhas.txt and answered 500. Otherwise the answer
      is DIR/resposta-N: a first line "STATUS [SECONDS]" and then the body.
  standins.py sefazauto CERTS CLIENTCA SCHEMAS DIR [rapido]
      the same authority answering by itself: the service is in operation;
      every NFe received gets a protNFe of its key and digest, at once for a
      synchronous batch, otherwise a receipt and then the result to its query;
      a consult answers the protocol given earlier to the key (217 for none).
      The status of each document comes from DIR/regras.txt, read at every
      request: lines "NNF STATUS [SECONDS]" (STATUS a status code, "500" for an
      HTTP 500 or "lixo" for a reply that is no XML; SECONDS a delay before the
      answer, the document being authorised already); 100 by default. A key
      authorised before is answered 204 naming the key; each decision is
      appended to DIR/decisoes.txt as "KEY STATUS" before any delay. Requests
      are saved and checked as above; "rapido" skips the checks and the delays.
      Lines "evento NNF STATUS", "inut NNFINI STATUS" and "consulta NNF STATUS"
      set the answer to the events of a document (135 by default; "L" + code
      answers the whole batch with that code), to a voiding starting at NNFINI
      (102 by default) and to the consult of a document (its protocol's status
      by default). An event already registered for a key, type and sequence is
      answered 573, a range voided before 563; a cancelled key is consulted 101.

  standins.py sigep CERTS DIR
      the Correios SIGEP contract service: HTTPS without client certificate.
      Each request is saved as DIR/pedido-N.txt (its headers, an empty line,
      the body). The answer follows the operation: buscaCliente two servicos
      blocks, getStatusCartaoPostagem "Normal", solicitaEtiquetas the range
      "PB12345678 BR,PB12345680 BR" (or DIR/faixa.txt when there is one),
      fechaPlpVariosServicos the PLP number 123456. DIR/modo.txt, read at every
      request, changes it: "falha" a SOAP fault with status 500 echoing the
      request, "lento" the answer after 5 s, "redir-http" and "redir-outro" a
      redirect to http or to another host, "vazio" an empty return,
      "maiusculo" the element as RETURN, "lixo" a body that is no XML.

  standins.py fornecedores CERTS DIR
      the on-line suppliers' REST services over HTTPS. Each request is saved as
      DIR/pedido-N.txt (method and path, the headers, an empty line, the body).
      The answer follows DIR/regras.txt, read at every request: the first line
      "METHOD PATH STATUS [FILE [SECONDS]]" whose method matches and whose PATH
      begins the request's path answers STATUS with the bytes of DIR/FILE (none
      for "-"), after SECONDS when given; FILE "fecha" reads the request and
      drops the connection unanswered, FILE "servico" gives the service's own
      answer below. Without a matching line the service answers.
      The service is DIR/servico.json, read at every request (without it every
      answer is 404): {"catavento": {"email", "senha", "token", "pedido",
      "produtos": {CODE: {"Estoque", "Id", "Preco", "PrecoDeVenda",
      "DescontoDeVenda", "Visivel", "AtualizadoEm"}}}, "inovacao": {"usuario",
      "senha", "cnpj", "pedido", "estoques": {CODE: {"qtd", "reserva"}}}}.
      Catavento: POST /Sistema/Seguranca/Autenticar with Email and Senha gives
      Token; GET /BDIApi/Produto/Buscar?codigo=, GET /BDIApi/Desconto/Para?codigo=,
      POST /BDIApi/Produto/SituacaoVarios (an array of codes) and POST
      /BDIApi/Pedido/Salvar need API_TOKEN. Inovação: GET /estoques?isbn13= and
      POST /pedidos need X-Simpleset-Username and X-Simpleset-API-Key, the MD5
      of user, today's yyyy-mm-dd and the MD5 of the password. A wrong login,
      token or key is answered 401, an unknown code 404.

  standins.py parse FILE
      prints a message written by the SMTP sink as JSON: decoded headers, the
      text of the body and every attachment (file name, base64 content).

Every server prints "PORT <n>" once it listens and runs until killed.
"""
import os
import sys


def certs(folder):
    import datetime
    import ipaddress
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID

    now = datetime.datetime.utcnow()

    def name(cn):
        return x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, cn)])

    def save(stem, cert, key):
        with open(os.path.join(folder, stem + ".pem"), "wb") as f:
            f.write(cert.public_bytes(serialization.Encoding.PEM))
        with open(os.path.join(folder, stem + ".key"), "wb") as f:
            f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                      serialization.NoEncryption()))

    def make(cn, sans, issuer_cert, issuer_key, ca=False):
        key = ec.generate_private_key(ec.SECP256R1())
        b = (x509.CertificateBuilder().subject_name(name(cn))
             .issuer_name(issuer_cert.subject if issuer_cert else name(cn))
             .public_key(key.public_key()).serial_number(x509.random_serial_number())
             .not_valid_before(now - datetime.timedelta(days=1))
             .not_valid_after(now + datetime.timedelta(days=30))
             .add_extension(x509.BasicConstraints(ca=ca, path_length=None), critical=True))
        if sans:
            b = b.add_extension(x509.SubjectAlternativeName(sans), critical=False)
        cert = b.sign(issuer_key or key, hashes.SHA256())
        return cert, key

    ca, ca_key = make("nvx test CA", None, None, None, ca=True)
    save("ca", ca, ca_key)
    local = [x509.DNSName("localhost"), x509.IPAddress(ipaddress.ip_address("127.0.0.1")),
             x509.IPAddress(ipaddress.ip_address("::1"))]
    save("server", *make("localhost", local, ca, ca_key))
    save("wronghost", *make("outro.example", [x509.DNSName("outro.example")], ca, ca_key))
    save("untrusted", *make("localhost", local, None, None))


def announce(port):
    print("PORT %d" % port, flush=True)


def ftp(root, user, password, host, tls, certdir):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
    from pyftpdlib.servers import FTPServer

    auth = DummyAuthorizer()
    auth.add_user(user, password, root, perm="elradfmwMT")
    if tls == "none":
        handler = FTPHandler
    else:
        handler = TLS_FTPHandler
        # The data connections resume the control connection's TLS session, as
        # vsftpd and others demand: the context needs a session id for that.
        from OpenSSL import SSL
        ctx = SSL.Context(SSL.TLS_SERVER_METHOD)
        ctx.set_options(SSL.OP_NO_SSLv2 | SSL.OP_NO_SSLv3 | SSL.OP_NO_COMPRESSION)
        ctx.use_certificate_chain_file(os.path.join(certdir, "server.pem"))
        ctx.use_privatekey_file(os.path.join(certdir, "server.key"))
        ctx.set_session_id(b"nvx-standin")
        handler.ssl_context = ctx

        class Dtp(TLS_DTPHandler):
            # libcurl starts the data channel's TLS handshake as soon as it
            # connects, before the transfer command; pyftpdlib would close an
            # idle data channel that has something to read.
            def readable(self):
                return True if self._ssl_accepting else super().readable()

        handler.dtp_handler = Dtp
        handler.tls_control_required = tls == "required"
        handler.tls_data_required = tls == "required"
    handler.authorizer = auth
    handler.auth_failed_timeout = 0.2
    handler.permit_foreign_addresses = True
    server = FTPServer((host, 0), handler)
    announce(server.socket.getsockname()[1])
    server.serve_forever()


def smtp(mode, certdir, out, user, password, cert="server"):
    import asyncio
    import ssl
    from aiosmtpd.smtp import SMTP, AuthResult

    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(os.path.join(certdir, cert + ".pem"), os.path.join(certdir, cert + ".key"))
    count = [0]

    class Sink:
        # A recipient whose mailbox starts with "recusado" is refused, as a server
        # refuses an unknown mailbox.
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address.lower().startswith("recusado"):
                return "550 5.1.1 Mailbox unavailable"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            count[0] += 1
            stem = os.path.join(out, str(count[0]))
            with open(stem + ".eml", "wb") as f:
                f.write(envelope.original_content)
            with open(stem + ".env", "w") as f:
                f.write("\n".join([envelope.mail_from] + list(envelope.rcpt_tos)) + "\n")
            return "250 OK"

    def check(server, session, envelope, mechanism, auth_data):
        ok = (auth_data.login.decode() == user and auth_data.password.decode() == password)
        return AuthResult(success=ok, handled=False)

    class Recusa(SMTP):
        async def smtp_STARTTLS(self, arg):
            await self.push("454 4.7.0 TLS not available")

    def factory():
        kw = dict(authenticator=check, auth_required=True, auth_require_tls=(mode == "starttls"))
        if mode in ("starttls", "denied"):
            kw["tls_context"] = ctx
        return (Recusa if mode == "denied" else SMTP)(Sink(), hostname="sink.local", **kw)

    async def main():
        server = await asyncio.get_running_loop().create_server(
            factory, "127.0.0.1", 0, ssl=ctx if mode == "implicit" else None)
        announce(server.sockets[0].getsockname()[1])
        await server.serve_forever()

    asyncio.run(main())


def http(certdir, cert, root=None):
    import ssl
    import time
    from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

    class Handler(BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def reply(self, code, body=b"", headers=()):
            self.send_response(code)
            for k, v in headers:
                self.send_header(k, v)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            port = self.server.server_address[1]
            if root is not None:
                # A folder of files: every path asked for is written to requests.log;
                # a file NAME.stall makes the server hold the answer to NAME.
                with open(os.path.join(root, "requests.log"), "a") as log:
                    log.write(self.path + "\n")
                local = os.path.normpath(os.path.join(root, self.path.lstrip("/")))
                if os.path.exists(local + ".stall"):
                    time.sleep(30)
                    return
                if local.startswith(os.path.normpath(root) + os.sep) and os.path.isfile(local):
                    with open(local, "rb") as f:
                        self.reply(200, f.read())
                else:
                    self.reply(404)
                return
            if self.path == "/ok":
                self.reply(200, ("ok " + self.headers.get("X-Token", "")).encode())
            elif self.path == "/stall":
                self.send_response(200)
                self.send_header("Content-Length", "100")
                self.end_headers()
                self.wfile.write(b"x" * 10)
                self.wfile.flush()
                time.sleep(30)
            elif self.path == "/big":
                self.send_response(200)
                self.end_headers()
                try:
                    for _ in range(200):
                        self.wfile.write(b"y" * 1024)
                except OSError:
                    pass
            elif self.path == "/redir-http":
                self.reply(302, headers=[("Location", "http://127.0.0.1:%d/ok" % port)])
            elif self.path == "/redir-other":
                self.reply(302, headers=[("Location", "https://localhost:%d/ok" % port)])
            elif self.path == "/redir-same":
                self.reply(301, headers=[("Location", "/ok")])
            elif self.path.startswith("/cep/"):
                self.cep(self.path.split("/")[2])
            else:
                self.reply(404)

        def cep(self, code):
            import json
            full = {"cep": "01001-000", "logradouro": "Praça da Sé", "complemento": "lado ímpar",
                    "bairro": "Sé", "localidade": "São Paulo", "uf": "SP", "ibge": "3550308", "ddd": "11"}
            answers = {
                "01001000": json.dumps(full).encode(),
                "02002000": json.dumps({"localidade": "São Paulo", "uf": "SP", "ibge": "3550308"}).encode(),
                "03003000": b'{"logradouro": "Rua',
                "04004000": json.dumps(dict(full, uf="XX")).encode(),
                "05005000": json.dumps(full).encode(),
            }
            if code not in answers:
                self.reply(404)
                return
            if code == "05005000":
                time.sleep(5)
            self.reply(200, answers[code], headers=[("Content-Type", "application/json; charset=utf-8")])

        def do_POST(self):
            n = int(self.headers.get("Content-Length", "0"))
            self.reply(200, self.rfile.read(n))

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(os.path.join(certdir, cert + ".pem"), os.path.join(certdir, cert + ".key"))
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    server.daemon_threads = True
    announce(server.server_address[1])
    server.serve_forever()


def soap_server(certdir, clientca, tls, answer):
    """Serves HTTPS POSTs that need a client certificate signed by CLIENTCA;
    answer(handler, body) gives the status and the SOAP reply."""
    import ssl
    from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            code, reply = answer(self, body)
            self.send_response(code)
            self.send_header("Content-Type", "application/soap+xml; charset=utf-8")
            self.send_header("Content-Length", str(len(reply)))
            self.end_headers()
            self.wfile.write(reply)

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    if tls == "tls11":
        ctx.set_ciphers("DEFAULT:@SECLEVEL=0")
        ctx.minimum_version = ssl.TLSVersion.TLSv1_1
        ctx.maximum_version = ssl.TLSVersion.TLSv1_1
    ctx.load_cert_chain(os.path.join(certdir, "server.pem"), os.path.join(certdir, "server.key"))
    ctx.verify_mode = ssl.CERT_REQUIRED
    ctx.load_verify_locations(clientca)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    server.daemon_threads = True
    announce(server.server_address[1])
    server.serve_forever()


def soap(certdir, clientca, tls):
    import time

    def answer(request, body):
        if request.path == "/lento":
            time.sleep(1.5)
        code = int(request.path[1:]) if request.path[1:].isdigit() else 200
        cn = dict(x[0] for x in request.connection.getpeercert()["subject"]).get("commonName", "")
        lines = ["%s: %s" % (h, request.headers.get(h, "")) for h in
                 ("Content-Type", "SOAPAction", "Accept-Charset", "Authorization")]
        return code, ("\n".join(lines + ["Cliente: " + cn, ""])).encode() + body

    soap_server(certdir, clientca, tls, answer)


def sefaz(certdir, clientca, schemas, folder, autoriza=None):
    import re
    import subprocess
    import tempfile
    import threading
    import time
    import xml.etree.ElementTree as ET

    ns_env = "{http://www.w3.org/2003/05/soap-envelope}"
    ns_nfe = "http://www.portalfiscal.inf.br/nfe"
    schema_of = {"consStatServ": "consStatServ_v4.00.xsd", "enviNFe": "enviNFe_v4.00.xsd",
                 "consReciNFe": "consReciNFe_v4.00.xsd", "consSitNFe": "consSitNFe_v4.00.xsd",
                 "inutNFe": "inutNFe_v4.00.xsd", "envEvento": "envEvento_v1.00.xsd"}
    detail_of = {b"110110": "e110110_v1.00.xsd", b"110111": "e110111_v1.00.xsd"}
    signed = [(rb"<NFe[ >].*?</NFe>", "infNFe"), (rb"<inutNFe[ >].*?</inutNFe>", "infInut"),
              (rb"<evento[ >].*?</evento>", "infEvento")]
    count = [0]
    lock = threading.Lock()

    def run(args, data):
        with tempfile.NamedTemporaryFile(suffix=".xml") as f:
            f.write(b'<?xml version="1.0" encoding="UTF-8"?>' + data)
            f.flush()
            r = subprocess.run(args + [f.name], capture_output=True)
            return "" if r.returncode == 0 else (r.stderr or r.stdout).decode("utf-8", "replace")

    def check(ctype, body):
        if not ctype.startswith("application/soap+xml"):
            return "Content-Type " + ctype
        root = ET.fromstring(body)
        dados = root.find(ns_env + "Body")[0] if root.tag == ns_env + "Envelope" else None
        if dados is None or not re.fullmatch(r"\{%s/wsdl/\w+\}nfeDadosMsg" % ns_nfe, dados.tag):
            return "envelope " + (dados.tag if dados is not None else root.tag)
        msg = re.search(rb"<nfeDadosMsg[^>]*>(.*)</nfeDadosMsg>", body, re.S).group(1)
        name = dados[0].tag.split("}")[1]
        erro = run(["xmllint", "--noout", "--schema", os.path.join(schemas, schema_of[name])], msg)
        for det in re.finditer(rb"<tpEvento>(\d+)</tpEvento>.*?(<detEvento.*?</detEvento>)", msg, re.S):
            d = det.group(2).replace(b"<detEvento ", b'<detEvento xmlns="%s" ' % ns_nfe.encode(), 1)
            erro += run(["xmllint", "--noout", "--schema", os.path.join(schemas, detail_of[det.group(1)])], d)
        for pattern, element in signed:
            for m in re.finditer(pattern, msg, re.S):
                erro += run(["xmlsec1", "--verify", "--trusted-pem", clientca,
                             "--id-attr:Id", ns_nfe + ":" + element], m.group(0))
        return erro

    def answer(request, body):
        with lock:
            count[0] += 1
            n = count[0]
        with open(os.path.join(folder, "pedido-%d.xml" % n), "wb") as f:
            f.write(body)
        try:
            erro = "" if autoriza == "rapido" else check(request.headers.get("Content-Type", ""), body)
        except Exception as e:
            erro = repr(e)
        if erro:
            with lock, open(os.path.join(folder, "falhas.txt"), "a") as f:
                f.write("pedido %d: %s\n" % (n, erro))
            return 500, ("FALHA: " + erro).encode()
        if autoriza is not None:
            return autoridade(body)
        try:
            with open(os.path.join(folder, "resposta-%d" % n), "rb") as f:
                head, _, reply = f.read().partition(b"\n")
        except OSError:
            return 500, b"sem resposta"
        parts = head.split()
        if len(parts) > 1:
            time.sleep(float(parts[1]))
        return int(parts[0]), reply

    autorizadas = {}   # key -> (status, protNFe)
    lotes = {}         # receipt -> the protNFe of its batch
    envelope = ('<soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope"><soap:Body>'
                '<nfeResultMsg xmlns="%s/wsdl/NFeAutorizacao4">%%s</nfeResultMsg></soap:Body></soap:Envelope>' % ns_nfe)
    motivos = {100: "Autorizado o uso da NF-e", 110: "Uso Denegado", 150: "Autorizado o uso da NF-e, autorizacao fora de prazo",
               301: "Uso Denegado: Irregularidade fiscal do emitente",
               302: "Uso Denegado: Irregularidade fiscal do destinatario",
               303: "Uso Denegado: Destinatario nao habilitado a operar na UF"}
    finais = set(motivos)

    def agora():
        return time.strftime("%Y-%m-%dT%H:%M:%S-03:00")

    def regras():
        r = {}
        try:
            with open(os.path.join(folder, "regras.txt")) as f:
                for linha in f:
                    p = linha.split()
                    if len(p) >= 3 and not p[0].isdigit():
                        r[(p[0], int(p[1]))] = (p[2], float(p[3]) if len(p) > 3 else 0.0)
                    elif len(p) >= 2:
                        r[int(p[0])] = (p[1], float(p[2]) if len(p) > 2 else 0.0)
        except OSError:
            pass
        return r

    def campo(texto, nome):
        m = re.search(rb"<%s>([^<]*)</%s>" % (nome, nome), texto)
        return m.group(1).decode() if m else ""

    def prot(chave, digval, cstat, motivo, nprot):
        return ('<protNFe versao="4.00"><infProt><tpAmb>2</tpAmb><verAplic>SEFAZ-TESTE</verAplic><chNFe>%s</chNFe>'
                '<dhRecbto>%s</dhRecbto>%s%s<cStat>%d</cStat><xMotivo>%s</xMotivo></infProt></protNFe>'
                % (chave, agora(), "<nProt>%s</nProt>" % nprot if nprot else "",
                   "<digVal>%s</digVal>" % digval if digval else "", cstat, motivo))

    canceladas = set()
    eventos = set()      # (key, type, sequence) registered
    inutilizadas = set()  # (model, series, first, last) voided
    ns_evento = '<nfeResultMsg xmlns="%s/wsdl/NFeRecepcaoEvento4">' % ns_nfe

    def evento(msg):
        r = regras()
        lote = campo(msg, b"idLote")
        resultados, lote_stat = [], "128"
        for m in re.finditer(rb"<evento[ >].*?</evento>", msg, re.S):
            ev = m.group(0)
            chave, tipo, seq = campo(ev, b"chNFe"), campo(ev, b"tpEvento"), int(campo(ev, b"nSeqEvento") or 0)
            status = r.get(("evento", int(chave[25:34] or 0)), ("135", 0.0))[0]
            if status in ("500", "lixo"):
                return (500, b"Erro interno do servidor") if status == "500" else (200, b"isto nao e um XML <<<")
            if status.startswith("L"):
                lote_stat = status[1:]
                continue
            with lock:
                if (chave, tipo, seq) in eventos:
                    status = "573"
                elif status in ("135", "136", "155"):
                    eventos.add((chave, tipo, seq))
                    if tipo == "110111":
                        canceladas.add(chave)
                nprot = "135%012d" % (len(eventos) + 100) if status in ("135", "136", "155") else ""
            motivo = {"135": "Evento registrado e vinculado a NF-e", "136": "Evento registrado, mas nao vinculado a NF-e",
                      "155": "Cancelamento homologado fora de prazo",
                      "573": "Rejeicao: Duplicidade de Evento"}.get(status, "Rejeicao: motivo " + status)
            resultados.append('<retEvento versao="1.00"><infEvento><tpAmb>2</tpAmb><verAplic>SEFAZ-TESTE</verAplic>'
                              '<cOrgao>35</cOrgao><cStat>%s</cStat><xMotivo>%s</xMotivo><chNFe>%s</chNFe>'
                              '<tpEvento>%s</tpEvento><xEvento>Evento</xEvento><nSeqEvento>%d</nSeqEvento>'
                              '<dhRegEvento>%s</dhRegEvento>%s</infEvento></retEvento>'
                              % (status, motivo, chave, tipo, seq, agora(), "<nProt>%s</nProt>" % nprot if nprot else ""))
        corpo = ('<retEnvEvento versao="1.00" xmlns="%s"><idLote>%s</idLote><tpAmb>2</tpAmb><verAplic>SEFAZ-TESTE'
                 '</verAplic><cOrgao>35</cOrgao><cStat>%s</cStat><xMotivo>%s</xMotivo>%s</retEnvEvento>'
                 % (ns_nfe, lote, lote_stat, "Lote de evento processado" if lote_stat == "128" else "Rejeicao: lote " + lote_stat,
                    "".join(resultados) if lote_stat == "128" else ""))
        return 200, (envelope.replace('<nfeResultMsg xmlns="%s/wsdl/NFeAutorizacao4">' % ns_nfe, ns_evento) % corpo).encode()

    def inutiliza(msg):
        ini, fim = int(campo(msg, b"nNFIni") or 0), int(campo(msg, b"nNFFin") or 0)
        faixa = (campo(msg, b"mod"), campo(msg, b"serie"), ini, fim)
        status = regras().get(("inut", ini), ("102", 0.0))[0]
        if status in ("500", "lixo"):
            return (500, b"Erro interno do servidor") if status == "500" else (200, b"isto nao e um XML <<<")
        with lock:
            if status == "102" and faixa in inutilizadas:
                status = "563"
            elif status == "102":
                inutilizadas.add(faixa)
        motivo = {"102": "Inutilizacao de numero homologado",
                  "563": "Rejeicao: Ja existe pedido de Inutilizacao com a mesma faixa de inutilizacao",
                  "241": "Rejeicao: Um numero da faixa ja foi utilizado"}.get(status, "Rejeicao: motivo " + status)
        corpo = ('<retInutNFe versao="4.00" xmlns="%s"><infInut><tpAmb>2</tpAmb><verAplic>SEFAZ-TESTE</verAplic>'
                 '<cStat>%s</cStat><xMotivo>%s</xMotivo><cUF>35</cUF><ano>%s</ano><CNPJ>%s</CNPJ><mod>%s</mod>'
                 '<serie>%s</serie><nNFIni>%d</nNFIni><nNFFin>%d</nNFFin><dhRecbto>%s</dhRecbto>%s</infInut></retInutNFe>'
                 % (ns_nfe, status, motivo, campo(msg, b"ano"), campo(msg, b"CNPJ"), faixa[0], faixa[1], ini, fim, agora(),
                    "<nProt>135%012d</nProt>" % len(inutilizadas) if status in ("102", "563") else ""))
        return 200, (envelope.replace("NFeAutorizacao4", "NFeInutilizacao4") % corpo).encode()

    def autoridade(body):
        msg = re.search(rb"<nfeDadosMsg[^>]*>(.*)</nfeDadosMsg>", body, re.S).group(1)
        if b"<consStatServ" in msg:
            return 200, (envelope % ('<retConsStatServ versao="4.00" xmlns="%s"><tpAmb>2</tpAmb><verAplic>SEFAZ-TESTE'
                                     '</verAplic><cStat>107</cStat><xMotivo>Servico em Operacao</xMotivo><cUF>35</cUF>'
                                     '<dhRecbto>%s</dhRecbto><tMed>1</tMed></retConsStatServ>' % (ns_nfe, agora()))).encode()
        if b"<envEvento" in msg:
            return evento(msg)
        if b"<inutNFe" in msg:
            return inutiliza(msg)
        if b"<consSitNFe" in msg:
            chave = campo(msg, b"chNFe")
            regra = regras().get(("consulta", int(chave[25:34] or 0)))
            with lock:
                achada = autorizadas.get(chave)
                cancelada = chave in canceladas
            if regra:
                if regra[0] in ("500", "lixo"):
                    return (500, b"Erro interno do servidor") if regra[0] == "500" else (200, b"isto nao e um XML <<<")
                corpo = "<cStat>%s</cStat><xMotivo>Situacao %s</xMotivo><cUF>35</cUF><dhRecbto>%s</dhRecbto><chNFe>%s</chNFe>" % (
                    regra[0], regra[0], agora(), chave)
            elif achada and cancelada:
                corpo = "<cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>35</cUF><dhRecbto>%s</dhRecbto><chNFe>%s</chNFe>%s" % (
                    agora(), chave, achada[1])
            elif achada:
                corpo = "<cStat>%d</cStat><xMotivo>%s</xMotivo><cUF>35</cUF><dhRecbto>%s</dhRecbto><chNFe>%s</chNFe>%s" % (
                    achada[0], motivos[achada[0]], agora(), chave, achada[1])
            else:
                corpo = ("<cStat>217</cStat><xMotivo>Rejeicao: NF-e nao consta na base de dados da SEFAZ</xMotivo>"
                         "<cUF>35</cUF><dhRecbto>%s</dhRecbto><chNFe>%s</chNFe>" % (agora(), chave))
            return 200, (envelope % ('<retConsSitNFe versao="4.00" xmlns="%s"><tpAmb>2</tpAmb><verAplic>SEFAZ-TESTE'
                                     '</verAplic>%s</retConsSitNFe>' % (ns_nfe, corpo))).encode()
        if b"<consReciNFe" in msg:
            recibo = campo(msg, b"nRec")
            with lock:
                prots = lotes.get(recibo)
            corpo = ("<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF><dhRecbto>%s</dhRecbto>%s"
                     % (agora(), "".join(prots)) if prots is not None else
                     "<cStat>106</cStat><xMotivo>Lote nao localizado</xMotivo><cUF>35</cUF><dhRecbto>%s</dhRecbto>" % agora())
            return 200, (envelope % ('<retConsReciNFe versao="4.00" xmlns="%s"><tpAmb>2</tpAmb><verAplic>SEFAZ-TESTE'
                                     '</verAplic><nRec>%s</nRec>%s</retConsReciNFe>' % (ns_nfe, recibo, corpo))).encode()
        if b"<enviNFe" not in msg:
            return 500, b"servico desconhecido"
        r = regras()
        prots, demora, http = [], 0.0, None
        for m in re.finditer(rb"<NFe[ >].*?</NFe>", msg, re.S):
            nfe = m.group(0)
            chave = re.search(rb'Id="NFe(\d{44})"', nfe).group(1).decode()
            digval = campo(nfe, b"DigestValue")
            nnf = int(campo(nfe, b"nNF") or 0)
            status, segundos = r.get(nnf, ("100", 0.0))
            demora = max(demora, segundos)
            if status in ("500", "lixo"):
                http = status
                continue
            cstat = int(status)
            with lock:
                anterior = autorizadas.get(chave)
                if anterior:
                    cstat, motivo, nprot = 204, "Rejeicao: Duplicidade de NF-e [chNFe:%s]" % chave, ""
                elif cstat in finais:
                    motivo, nprot = motivos[cstat], "135%012d" % (len(autorizadas) + 1)
                elif cstat == 539:
                    motivo, nprot = ("Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso "
                                     "[chNFe: 35000000000000000000550010000000011000000010]"), ""
                else:
                    motivo, nprot = "Rejeicao: motivo %d" % cstat, ""
                p = prot(chave, digval, cstat, motivo, nprot)
                if not anterior and cstat in finais:
                    autorizadas[chave] = (cstat, p)
                with open(os.path.join(folder, "decisoes.txt"), "a") as f:
                    f.write("%s %d\n" % (chave, cstat))
            prots.append(p)
        if demora and autoriza != "rapido":
            time.sleep(demora)
        if http == "500":
            return 500, b"Erro interno do servidor"
        if http == "lixo":
            return 200, b"isto nao e um XML <<<"
        sincrono = campo(msg, b"indSinc") == "1"
        if sincrono:
            corpo = "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF><dhRecbto>%s</dhRecbto>%s" % (
                agora(), "".join(prots))
        else:
            with lock:
                recibo = "351%012d" % (len(lotes) + 1)
                lotes[recibo] = prots
            corpo = ("<cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF><dhRecbto>%s</dhRecbto>"
                     "<infRec><nRec>%s</nRec><tMed>1</tMed></infRec>" % (agora(), recibo))
        return 200, (envelope % ('<retEnviNFe versao="4.00" xmlns="%s"><tpAmb>2</tpAmb><verAplic>SEFAZ-TESTE</verAplic>'
                                 '%s</retEnviNFe>' % (ns_nfe, corpo))).encode()

    soap_server(certdir, clientca, "tls12", answer)


def sefazauto(certdir, clientca, schemas, folder, modo="confere"):
    sefaz(certdir, clientca, schemas, folder, modo)

def sigep(certdir, folder):
    import re
    import ssl
    import time
    from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

    ns = "http://cliente.bean.master.sigep.bsb.correios.com.br/"
    servicos = ("<servicos><codigo>04669</codigo><descricao>PAC CONTRATO AG</descricao><id>124884</id></servicos>"
                "<servicos><codigo>04162</codigo><descricao>SEDEX CONTRATO AG</descricao><id>124849</id></servicos>")
    count = [0]

    def envelope(op, inner):
        return ('<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">'
                '<soap:Body><ns2:%sResponse xmlns:ns2="%s">%s</ns2:%sResponse></soap:Body></soap:Envelope>'
                % (op, ns, inner, op))

    def read(name, default=""):
        try:
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                return f.read().strip()
        except OSError:
            return default

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def reply(self, code, body, headers=()):
            data = body.encode("utf-8")
            self.send_response(code)
            for k, v in headers:
                self.send_header(k, v)
            self.send_header("Content-Type", "text/xml; charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            count[0] += 1
            with open(os.path.join(folder, "pedido-%d.txt" % count[0]), "wb") as f:
                f.write(str(self.headers).encode("latin-1") + b"\r\n" + body)
            modo = read("modo.txt")
            port = self.server.server_address[1]
            if modo == "redir-http":
                return self.reply(302, "", [("Location", "http://127.0.0.1:%d%s" % (port, self.path))])
            if modo == "redir-outro":
                return self.reply(302, "", [("Location", "https://localhost:%d%s" % (port, self.path))])
            if modo == "lento":
                time.sleep(5)
            if modo == "lixo":
                return self.reply(200, "Servico indisponivel")
            text = body.decode("utf-8", "replace")
            if modo == "falha":
                return self.reply(500, '<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">'
                                  "<soap:Body><soap:Fault><faultcode>soap:Server</faultcode><faultstring>"
                                  "Falha ao processar: %s</faultstring></soap:Fault></soap:Body></soap:Envelope>"
                                  % text.replace("<", "&lt;"))
            m = re.search(r"<cli:(\w+)>", text)
            op = m.group(1) if m else ""
            value = {"buscaCliente": None, "getStatusCartaoPostagem": "Normal",
                     "solicitaEtiquetas": read("faixa.txt", "PB12345678 BR,PB12345680 BR"),
                     "fechaPlpVariosServicos": "123456"}.get(op, "")
            if op == "buscaCliente":
                inner = "<return><cnpj>00000000000191</cnpj>%s</return>" % servicos
            elif modo == "vazio":
                inner = "<return></return>"
            elif modo == "maiusculo":
                inner = "<RETURN>%s</RETURN>" % value
            else:
                inner = "<return>%s</return>" % value
            self.reply(200, envelope(op, inner))

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(os.path.join(certdir, "server.pem"), os.path.join(certdir, "server.key"))
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    server.daemon_threads = True
    announce(server.server_address[1])
    server.serve_forever()


def parse(path):
    import base64
    import email
    import email.policy
    import json

    with open(path, "rb") as f:
        msg = email.message_from_binary_file(f, policy=email.policy.default)
    out = {"headers": {k: str(v) for k, v in msg.items()}, "body": "", "bodytype": "", "attachments": []}
    for part in msg.walk():
        if part.is_multipart():
            continue
        if part.get_filename():
            out["attachments"].append({"name": part.get_filename(), "type": part.get_content_type(),
                                       "data": base64.b64encode(part.get_payload(decode=True)).decode()})
        elif not out["bodytype"]:
            out["bodytype"] = part.get_content_type()
            out["body"] = part.get_content()
    print(json.dumps(out))


def fornecedores(certdir, folder):
    import ssl
    import threading
    from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

    import datetime
    import hashlib
    import json
    import time
    from urllib.parse import parse_qs, urlsplit

    lock = threading.Lock()
    count = [0]

    def md5(texto):
        return hashlib.md5(texto.encode("utf-8")).hexdigest()

    def servico(method, path, headers, body):
        """The suppliers' own answer: (status, JSON value or None)."""
        arquivo = os.path.join(folder, "servico.json")
        if not os.path.exists(arquivo):
            return 404, None
        with open(arquivo, encoding="utf-8") as f:
            s = json.load(f)
        url = urlsplit(path)
        q = {k: v[0] for k, v in parse_qs(url.query).items()}
        cat, ino = s.get("catavento", {}), s.get("inovacao", {})
        try:
            corpo = json.loads(body.decode("utf-8")) if body else None
        except ValueError:
            return 400, {"Erro": "json"}
        if url.path == "/Sistema/Seguranca/Autenticar" and method == "POST":
            if isinstance(corpo, dict) and corpo.get("Email") == cat.get("email") and corpo.get("Senha") == cat.get("senha"):
                return 200, {"Token": cat.get("token")}
            return 401, {"Erro": "login"}
        if url.path.startswith("/BDIApi/"):
            if headers.get("API_TOKEN") != cat.get("token"):
                return 401, {"Erro": "token"}
            produtos = cat.get("produtos", {})
            if url.path == "/BDIApi/Produto/Buscar" and method == "GET":
                p = produtos.get(q.get("codigo", ""))
                return (200, {k: p[k] for k in ("Estoque", "Id", "Preco") if k in p}) if p else (404, None)
            if url.path == "/BDIApi/Desconto/Para" and method == "GET":
                p = produtos.get(q.get("codigo", ""))
                if not p:
                    return 404, None
                return 200, {"IDProduto": str(p.get("Id", 0)), "PrecoDeVenda": p.get("PrecoDeVenda", "0"),
                             "DescontoDeVenda": p.get("DescontoDeVenda", "0")}
            if url.path == "/BDIApi/Produto/SituacaoVarios" and method == "POST":
                if not isinstance(corpo, list):
                    return 400, {"Erro": "lista"}
                return 200, [dict({"CodigoDeBarras": c, "Estoque": produtos[c].get("Estoque", 0),
                                   "Visivel": produtos[c].get("Visivel", True), "Id": produtos[c].get("Id", 0)},
                                  **({"AtualizadoEm": produtos[c]["AtualizadoEm"]} if "AtualizadoEm" in produtos[c] else {}))
                             for c in corpo if c in produtos]
            if url.path == "/BDIApi/Pedido/Salvar" and method == "POST":
                return 200, {"Id": cat.get("pedido", 1)}
            return 404, None
        if url.path in ("/estoques", "/pedidos"):
            usuario = ino.get("usuario", "")
            chave = md5(usuario + datetime.date.today().isoformat() + md5(ino.get("senha", "")))
            if headers.get("X-Simpleset-Username") != usuario or headers.get("X-Simpleset-API-Key") != chave:
                return 401, {"Erro": "chave"}
            if url.path == "/estoques" and method == "GET":
                codigo = q.get("isbn13", "")
                e = ino.get("estoques", {}).get(codigo)
                return (200, {"estoques": {ino.get("cnpj", ""): {codigo: e}}}) if e else (404, None)
            if url.path == "/pedidos" and method == "POST":
                return 200, {"PEDIDO": str(ino.get("pedido", "1"))}
        return 404, None

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        # Answers leave at once (no delayed-ACK wait between headers and body).
        disable_nagle_algorithm = True

        def log_message(self, *args):
            pass

        def answer(self, status, data):
            self.send_response(status)
            self.send_header("Content-Type", "application/json; charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def handle_one(self, method):
            n = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(n) if n else b""
            with lock:
                count[0] += 1
                k = count[0]
            with open(os.path.join(folder, "pedido-%d.txt" % k), "wb") as f:
                f.write(("%s %s\n" % (method, self.path)).encode())
                f.write(str(self.headers).encode())
                f.write(body)
            rules = []
            path = os.path.join(folder, "regras.txt")
            if os.path.exists(path):
                with open(path) as f:
                    rules = [l.split() for l in f if l.strip()]
            for r in rules:
                if r[0] == method and self.path.startswith(r[1]):
                    if len(r) > 4:
                        time.sleep(float(r[4]))
                    if len(r) > 3 and r[3] == "fecha":
                        self.close_connection = True
                        self.connection.shutdown(2)
                        return
                    if len(r) > 3 and r[3] == "servico":
                        break
                    data = b""
                    if len(r) > 3 and r[3] != "-":
                        with open(os.path.join(folder, r[3]), "rb") as f:
                            data = f.read()
                    self.answer(int(r[2]), data)
                    return
            status, valor = servico(method, self.path, self.headers, body)
            self.answer(status, b"" if valor is None else json.dumps(valor).encode("utf-8"))

        def do_GET(self):
            self.handle_one("GET")

        def do_POST(self):
            self.handle_one("POST")

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(os.path.join(certdir, "server.pem"), os.path.join(certdir, "server.key"))
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    server.daemon_threads = True
    announce(server.server_address[1])
    server.serve_forever()


if __name__ == "__main__":
    cmd, args = sys.argv[1], sys.argv[2:]
    {"certs": certs, "ftp": ftp, "smtp": smtp, "http": http, "soap": soap, "sefaz": sefaz,
     "sefazauto": sefazauto, "sigep": sigep, "fornecedores": fornecedores, "parse": parse}[cmd](*args)
