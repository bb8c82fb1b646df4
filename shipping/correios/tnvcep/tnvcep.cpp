/*
 * Builds SOAP envelopes as text, posts them to the Correios SIGEP service and turns the replies
 * into list entries. A call on TNvCEP empties its result list and goes to the current
 * TNvCEPWSClass object, which builds the envelope, sends it back through TNvCEP::posta and hands
 * the reply to a reader that appends to that same list. setWebService has to come first, since the
 * initial object refuses the operations and has no address. Replies are searched with regular
 * expressions, not an XML parser.
 */
#include "shipping/correios/tnvcep/tnvcep.h"

#include "platform/base/installsettings.h"
#include "platform/net/httpsclient.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace nvx::correios {

namespace {

const QString crlf = QStringLiteral("\r\n");
const QString mascara = QStringLiteral("****");

// Hides each secret in both forms it can take: as typed and as written in an envelope. A password
// "a&b" travels as "a&amp;b", which a search for the plain text would miss.
QString mascarado(QString texto, const QStringList& segredos)
{
    for (const QString& s : segredos) {
        // Replacing an empty string would insert the mask between all the characters of the text.
        if (s.isEmpty())
            continue;
        texto.replace(s, mascara);
        const QString esc = escapaXml(s);
        if (esc != s)
            texto.replace(esc, mascara);
    }
    return texto;
}

// Leaves soapenv:Body open, so whatever is built on it must end with rodapeEnvelope. The namespace
// is escaped because it lands inside an attribute value; it binds the cli prefix that the
// operation elements use.
QString cabecalhoEnvelope(const QString& espacoNomes)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
                          "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:cli=\"")
        + escapaXml(espacoNomes) + QStringLiteral("\">  <soapenv:Header/> <soapenv:Body>");
}

const QString rodapeEnvelope = QStringLiteral(" </soapenv:Body> </soapenv:Envelope>");

// Escapes the value but not the name, so callers pass raw values and fixed, valid element names. A
// value escaped beforehand would be escaped twice.
QString elemento(const QString& nome, const QString& valor)
{
    return QLatin1Char('<') + nome + QLatin1Char('>') + escapaXml(valor) + QStringLiteral("</") + nome
        + QLatin1Char('>');
}

// One of the first three operations: a blank before the opening tag, each child and the closing tag.
QString operacao(const QString& espacoNomes, const QString& nome, const QList<QPair<QString, QString>>& filhos)
{
    QString t = cabecalhoEnvelope(espacoNomes) + QStringLiteral(" <cli:") + nome + QLatin1Char('>');
    for (const auto& [n, v] : filhos)
        t += QLatin1Char(' ') + elemento(n, v);
    return t + QStringLiteral(" </cli:") + nome + QLatin1Char('>') + rodapeEnvelope;
}

// The answer without its CR LF pairs, split at any remaining line break.
QStringList linhas(const QString& resposta)
{
    QString t = resposta;
    t.remove(crlf);
    // Empty pieces are kept: "a\n\nb" gives three, and an empty answer still gives one.
    // leValorUnico adds an entry for each piece, so this decides its count.
    return t.split(QRegularExpression(QStringLiteral("[\r\n]")));
}

// Matches a tag with or without a prefix but with nothing after the name: "return" finds
// "<return>" and "<ns2:Return>", not "<returnCode>".
QRegularExpression tag(const QString& nome, bool fecha)
{
    return QRegularExpression(QStringLiteral("<") + (fecha ? QStringLiteral("/") : QString())
                                  + QStringLiteral("(?:[A-Za-z_][\\w.\\-]*:)?") + QRegularExpression::escape(nome)
                                  + QStringLiteral(">"),
                              QRegularExpression::CaseInsensitiveOption);
}

// Gives the offset just past the first matching tag at or after `de`, or -1 when there is none.
int posicaoApos(const QString& texto, const QString& nome, bool fecha, int de = 0)
{
    const QRegularExpressionMatch m = tag(nome, fecha).match(texto, de);
    return m.hasMatch() ? m.capturedEnd() : -1;
}

// Consumes each line block by block: adds an entry, then cuts the line after the closing tag, so
// "<servicos>A</servicos><servicos>B</servicos>" takes two rounds. The line is done at the first
// block that is absent or empty. A block that never closes still gives its entry, then ends the
// line, as there is no point to resume from.
void leServicos(const QString& resposta, TNvCEPServicos& lista)
{
    for (QString resto : linhas(resposta)) {
        for (;;) {
            const QRegularExpressionMatch m = tag(QStringLiteral("servicos"), false).match(resto);
            if (!m.hasMatch() || valorTag(resto, QStringLiteral("servicos")).isEmpty())
                break;
            const QString bloco = resto.mid(m.capturedStart());
            TNvCEPServico& s = lista.New();
            s.Codigo = valorTag(bloco, QStringLiteral("codigo"));
            s.Descricao = valorTag(bloco, QStringLiteral("descricao"));
            s.ID = valorTag(bloco, QStringLiteral("id"));
            const int fim = posicaoApos(resto, QStringLiteral("servicos"), true, m.capturedEnd());
            if (fim < 0)
                break;
            resto = resto.mid(fim);
        }
    }
}

// Adds an entry for each line even when it has no "return" element; Codigo is then empty. The
// count therefore does not show that the service gave a value.
void leValorUnico(const QString& resposta, TNvCEPServicos& lista)
{
    for (const QString& l : linhas(resposta))
        lista.New().Codigo = valorTag(l, QStringLiteral("return"));
}

// Cuts a range into its two ends by position: a 27-character value gives characters 0 to 12 and 14
// to 26, and the separator at 13 is dropped. An empty value adds nothing; any other adds two
// entries, the second one empty if the text ends before position 14.
void leFaixa(const QString& resposta, TNvCEPServicos& lista)
{
    QString t = resposta;
    t.remove(crlf);
    const QString faixa = valorTag(t, QStringLiteral("return"));
    if (faixa.isEmpty())
        return;
    lista.New().Codigo = faixa.mid(0, 13);
    lista.New().Codigo = faixa.mid(14, 13);
}

// The last status line wins when the headers hold several. In "HTTP/1.1 404 Not Found" the first
// two parts take 8 and 3 characters plus two blanks, so the reason starts at 13; a line without a
// reason gives an empty text.
QString textoStatus(const nvx::net::RespostaHttp& r)
{
    QString texto;
    for (const QByteArray& l : r.cabecalhos) {
        if (l.startsWith("HTTP/")) {
            const QList<QByteArray> partes = l.split(' ');
            texto = partes.size() > 2 ? QString::fromLatin1(l.mid(partes[0].size() + partes[1].size() + 2)).trimmed()
                                      : QString();
        }
    }
    return texto;
}

// Expects `corpo` with the secrets already masked, because the cut into pieces of 80 could split a
// password and hide it from a later search. At most 20 pieces are kept, 1600 characters of the
// body.
QString erroHttp(const nvx::net::RespostaHttp& r, const QString& url, const QString& corpo)
{
    QString t = QStringLiteral("Erro HTTP: ") + QString::number(r.status) + QLatin1Char(' ') + textoStatus(r) + crlf
        + QStringLiteral("Socket Error: 0 ") + crlf + QStringLiteral("URL: ") + url + crlf + crlf
        + QStringLiteral("Resposta HTTP:") + crlf;
    QString simples = corpo;
    simples.replace(QRegularExpression(QStringLiteral("[\r\n]+")), QStringLiteral(" "));
    for (int i = 0, n = 0; i < simples.size() && n < 20; i += 80, ++n)
        t += simples.mid(i, 80) + crlf;
    return t;
}

} // namespace

// utf8_ is filled from mensagem_, as the parameter has been moved from by then; this needs
// mensagem_ declared first. Keeping the bytes in the object keeps the pointer from what() valid as
// long as the exception lives.
ENvCEPException::ENvCEPException(QString mensagem) : mensagem_(std::move(mensagem)), utf8_(mensagem_.toUtf8()) {}

// Entries live on the heap, so the returned reference survives later growth of the list; it ends
// with Clear or when SetObject replaces that entry.
TNvCEPServico& TNvCEPServicos::New()
{
    itens_.push_back(std::make_unique<TNvCEPServico>());
    return *itens_.back();
}

// A null pointer becomes an empty entry, since GetObject dereferences without a check.
void TNvCEPServicos::Add(std::unique_ptr<TNvCEPServico> servico)
{
    itens_.push_back(servico ? std::move(servico) : std::make_unique<TNvCEPServico>());
}

// Frees the entry it replaces. An index outside the list, negative ones included, makes at() throw
// std::out_of_range, not ENvCEPException.
void TNvCEPServicos::SetObject(int i, std::unique_ptr<TNvCEPServico> servico)
{
    itens_.at(static_cast<size_t>(i)) = servico ? std::move(servico) : std::make_unique<TNvCEPServico>();
}

// Only stores the reference: the TNvCEP constructor calls this before its other members, such as
// the result list, exist.
TNvCEPWSClass::TNvCEPWSClass(TNvCEP& owner) : owner_(owner) {}

// nomeClasse is virtual, so the message names the actual kind even though the refusing methods
// belong to the base.
void TNvCEPWSClass::naoImplementa(const char* operacao) const
{
    throw ENvCEPException(QStringLiteral("WebService %1 não implementa o método: %2")
                              .arg(nomeClasse(), QString::fromLatin1(operacao)));
}

void TNvCEPWSClass::BuscarPorCEP(const QString&) { naoImplementa("BuscarPorCEP"); }
void TNvCEPWSClass::ChecarCartao(const QString&, const QString&, const QString&) { naoImplementa("ChecarCartao"); }
void TNvCEPWSClass::BuscarCliente(const QString&, const QString&, const QString&, const QString&)
{
    naoImplementa("BuscarCliente");
}
void TNvCEPWSClass::SolicitarEtiquetas(const QString&, const QString&, const QString&, const QString&, const QString&)
{
    naoImplementa("SolicitarEtiquetas");
}
void TNvCEPWSClass::SolicitarPLP(const QString&, const QString&, const QStringList&, const QString&, const QString&,
                                 const QString&)
{
    naoImplementa("SolicitarPLP");
}
void TNvCEPWSClass::DVEtiquetas(const QStringList&) { naoImplementa("DVEtiquetas"); }
void TNvCEPWSClass::BuscarPorLogradouro(const QString&, const QString&, const QString&)
{
    naoImplementa("BuscarPorLogradouro");
}

// Reads the settings once, when setWebService runs; a later change takes effect only after another
// setWebService. Missing values are not refused here but in posta.
void TNvWSCorreiosSIGEP::Create()
{
    url = installSettings().value(QStringLiteral("Correios/EnderecoSIGEP")).trimmed();
    espacoNomes = installSettings().value(QStringLiteral("Correios/NamespaceSIGEP")).trimmed();
}

// The password comes before the user here, but after it in ChecarCartao. All are QString, so a
// swap compiles, and posta would then mask the user name and not the password.
void TNvWSCorreiosSIGEP::BuscarCliente(const QString& contrato, const QString& cartao, const QString& senha,
                                       const QString& usuario)
{
    const QString env = operacao(espacoNomes, QStringLiteral("buscaCliente"),
                                 {{QStringLiteral("idContrato"), contrato},
                                  {QStringLiteral("idCartaoPostagem"), cartao},
                                  {QStringLiteral("usuario"), usuario},
                                  {QStringLiteral("senha"), senha}});
    // If posta throws, the reader never runs and nothing is appended. Clearing is done by TNvCEP,
    // so calls made directly through ws() add to the earlier results.
    leServicos(owner_.posta(env, {senha}), owner_.Servicos());
}

void TNvWSCorreiosSIGEP::ChecarCartao(const QString& cartao, const QString& usuario, const QString& senha)
{
    const QString env = operacao(espacoNomes, QStringLiteral("getStatusCartaoPostagem"),
                                 {{QStringLiteral("numeroCartaoPostagem"), cartao},
                                  {QStringLiteral("usuario"), usuario},
                                  {QStringLiteral("senha"), senha}});
    leValorUnico(owner_.posta(env, {senha}), owner_.Servicos());
}

void TNvWSCorreiosSIGEP::SolicitarEtiquetas(const QString& identificador, const QString& servico,
                                            const QString& senha, const QString& usuario, const QString& qtde)
{
    const QString env = operacao(espacoNomes, QStringLiteral("solicitaEtiquetas"),
                                 {{QStringLiteral("tipoDestinatario"), QStringLiteral("C")},
                                  {QStringLiteral("identificador"), identificador},
                                  {QStringLiteral("idServico"), servico},
                                  {QStringLiteral("qtdEtiquetas"), qtde},
                                  {QStringLiteral("usuario"), usuario},
                                  {QStringLiteral("senha"), senha}});
    leFaixa(owner_.posta(env, {senha}), owner_.Servicos());
}

void TNvWSCorreiosSIGEP::SolicitarPLP(const QString& xml, const QString& idPlp, const QStringList& listaEtiquetas,
                                      const QString& senha, const QString& usuario, const QString& cartao)
{
    // The document is Latin-1 as it declares; a "]]>" inside it is split across two sections.
    QString cdata = paraLatin1(xml);
    // "a]]>b" becomes a section ending in "a]]" and another starting with ">b", which a parser
    // joins back into the same text. The document is not passed through escapaXml because CDATA
    // content is taken literally.
    cdata.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    QString inicio = cabecalhoEnvelope(espacoNomes) + QStringLiteral("<cli:fechaPlpVariosServicos><xml><![CDATA[")
        + cdata + QStringLiteral("]]></xml>") + elemento(QStringLiteral("idPlpCliente"), idPlp) + QLatin1Char(' ')
        + elemento(QStringLiteral("cartaoPostagem"), cartao);
    for (const QString& e : listaEtiquetas)
        inicio += crlf + elemento(QStringLiteral("listaEtiquetas"), e);
    // The text stops right after the opening senha tag, so that the file can be written as inicio
    // + fim and the request sent with the password between them.
    inicio += crlf + QLatin1Char(' ') + elemento(QStringLiteral("usuario"), usuario) + QStringLiteral(" <senha>");
    const QString fim = QStringLiteral("</senha></cli:fechaPlpVariosServicos>") + rodapeEnvelope;

    // The working copy leaves the password out; the folder and the file are the user's own.
    const QString pasta = owner_.pastaTrabalho();
    // The permissions are set on an existing folder too, so one chosen with setPastaTrabalho also
    // becomes the owner's alone.
    if (!QDir().mkpath(pasta)
        || !QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw ENvCEPException(QStringLiteral("Não foi possível criar a pasta ") + pasta);
    // QSaveFile replaces the former copy only on commit, so a failed write leaves it as it was.
    // Permissions are narrowed before the content goes in, and a failure here stops the operation
    // before anything is posted.
    QSaveFile copia(QDir(pasta).filePath(QStringLiteral("EnvelopePLP.txt")));
    if (!copia.open(QIODevice::WriteOnly) || !copia.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || copia.write((inicio + fim).toUtf8()) < 0 || !copia.commit())
        throw ENvCEPException(QStringLiteral("Não foi possível gravar o arquivo ") + copia.fileName());

    leValorUnico(owner_.posta(inicio + escapaXml(senha) + fim, {senha}), owner_.Servicos());
}

TNvCEP::TNvCEP() : ws_(std::make_unique<TNvCEPWSClass>(*this)) {}

TNvCEP::~TNvCEP() = default;

// Destroys the previous kind, so references taken from ws() no longer hold. Create runs after
// construction to read the new kind's settings; for wsNenhum it does nothing and the address stays
// empty.
void TNvCEP::setWebService(TNvCEPWebService ws)
{
    tipo_ = ws;
    if (ws == TNvCEPWebService::wsCorreiosSIGEP)
        ws_ = std::make_unique<TNvWSCorreiosSIGEP>(*this);
    else
        ws_ = std::make_unique<TNvCEPWSClass>(*this);
    ws_->Create();
}

QString TNvCEP::pastaTrabalho() const
{
    if (!pasta_.isEmpty())
        return pasta_;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/correios");
}

// Clearing before the call means that an exception leaves an empty list, not the previous
// customer's services.
int TNvCEP::BuscarCliente(const QString& contrato, const QString& cartao, const QString& senha,
                          const QString& usuario)
{
    servicos_.Clear();
    ws_->BuscarCliente(contrato, cartao, senha, usuario);
    return servicos_.Count();
}

int TNvCEP::ChecarCartao(const QString& cartao, const QString& usuario, const QString& senha)
{
    servicos_.Clear();
    ws_->ChecarCartao(cartao, usuario, senha);
    return servicos_.Count();
}

// Answers 0 or 2, the ends of the range, whatever quantity was asked for.
int TNvCEP::SolicitarEtiquetas(const QString& identificador, const QString& servico, const QString& senha,
                               const QString& usuario, const QString& qtde)
{
    servicos_.Clear();
    ws_->SolicitarEtiquetas(identificador, servico, senha, usuario, qtde);
    return servicos_.Count();
}

int TNvCEP::SolicitarPLP(const QString& xml, const QString& idPlp, const QStringList& listaEtiquetas,
                         const QString& senha, const QString& usuario, const QString& cartao)
{
    servicos_.Clear();
    ws_->SolicitarPLP(xml, idPlp, listaEtiquetas, senha, usuario, cartao);
    return servicos_.Count();
}

QString TNvCEP::posta(const QString& envelope, const QStringList& segredos)
{
    // The cast gives null for the base kind, which has no namespace to check.
    const auto* sigep = dynamic_cast<const TNvWSCorreiosSIGEP*>(ws_.get());
    const QString url = ws_->url;
    if (url.isEmpty() || (sigep && sigep->espacoNomes.isEmpty()))
        throw ENvCEPException(QStringLiteral("Endereço do serviço SIGEP não configurado."));

    nvx::net::HttpsClient cliente;
    cliente.setArquivoCA(arquivoCA_);
    cliente.setPrazoMs(prazoMs_);
    const nvx::net::HttpsClient::Cabecalhos cabecalhos{
        {"Content-Type", "text/xml; charset=utf-8"},
        {"SOAPAction", "\"\""},
        {"Accept-Charset", "utf-8;q=*;q=0.7"},
    };
    nvx::net::RespostaHttp resposta;
    nvx::net::ErroRede erro;
    QString mensagem;
    const bool ok = cliente.requisita("POST", url, cabecalhos, (envelope + crlf).toUtf8(), resposta, &erro);
    // Without utf-8 in the content type the bytes are read as Latin-1, where each byte has a
    // character.
    const QString corpo = resposta.tipo.contains(QStringLiteral("utf-8"), Qt::CaseInsensitive)
        ? QString::fromUtf8(resposta.corpo)
        : QString::fromLatin1(resposta.corpo);
    if (!ok)
        mensagem = erro.completo();
    else if (resposta.status != 200)
        mensagem = erroHttp(resposta, url, mascarado(corpo, segredos)); // before the body is cut in lines
    // The second masking covers what the first did not see: the address, the status text and the
    // network error.
    if (!mensagem.isEmpty())
        throw ENvCEPException(
            mascarado(QStringLiteral("Ocorreu o seguinte erro ao consumir o WebService dos correios:") + crlf
                          + QStringLiteral("  - ") + mensagem,
                      segredos));
    return corpo;
}

// Works in one pass, so the "&" of an entity just written is not escaped again: "a<b" gives
// "a&lt;b".
QString escapaXml(const QString& texto)
{
    QString t;
    t.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '&': t += QStringLiteral("&amp;"); break;
        case '<': t += QStringLiteral("&lt;"); break;
        case '>': t += QStringLiteral("&gt;"); break;
        case '"': t += QStringLiteral("&quot;"); break;
        case '\'': t += QStringLiteral("&apos;"); break;
        default: t += c;
        }
    }
    return t;
}

QString paraLatin1(const QString& texto)
{
    QString t;
    t.reserve(texto.size());
    // Works on whole code points, so a character stored as a surrogate pair becomes one "?" and
    // not two.
    const QList<uint> pontos = texto.toUcs4();
    for (const uint u : pontos) {
        if (u < 0x100) {
            t += QChar(u);
            continue;
        }
        // The letter under its accent, when it has one in Latin-1.
        QString base = u <= 0xFFFF ? QString(QChar(static_cast<char16_t>(u))).normalized(QString::NormalizationForm_D)
                                   : QString();
        // "ā" decomposes into "a" and a macron and gives "a". "≠" decomposes into "=" and a
        // stroke, but "=" is not a letter, so it gives "?".
        if (!base.isEmpty() && base.at(0).unicode() < 0x80 && base.at(0).isLetter())
            t += base.at(0);
        else
            t += QLatin1Char('?');
    }
    return t;
}

QString valorTag(const QString& texto, const QString& nome)
{
    const QRegularExpressionMatch m = tag(nome, false).match(texto);
    if (!m.hasMatch())
        return QString();
    // The search starts after the opening tag, so an earlier stray closing tag is ignored. Without
    // a closing tag the length is -1, which takes the rest of the text.
    const QRegularExpressionMatch f = tag(nome, true).match(texto, m.capturedEnd());
    return texto.mid(m.capturedEnd(), f.hasMatch() ? f.capturedStart() - m.capturedEnd() : -1);
}

} // namespace nvx::correios
