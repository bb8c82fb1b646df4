// The supplier-API client of TFrmSincAPI: activation, tokens, the two request
// primitives, the log, and the stock and price queries of the on-line suppliers.
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_estoque.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/bancofornecedor.h"
#include "exchange/jsonordenado.h"
#include "exchange/suppliers/documentojson.h"
#include "exchange/tfrmsincapi.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/net/httpsclient.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSqlQuery>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace nvx::exchange {

using core::DM;

namespace {

// The names are compared exactly, case included, with the name passed in, and they decide which
// protocol is used. The same text is looked up in FFEXT.NOME, so a supplier stored under another
// spelling is not handled as one of these two.
const QString kCatavento = QStringLiteral("Catavento");
const QString kInovacao = u8("Inovação");

// The request headers whose values are secrets, masked in the trace.
QString mascaraCabecalhoFF(const QString& linha)
{
    // The colon is part of the comparison, so a longer header name that merely starts the same is
    // left alone. For example "> API_TOKEN: abc" becomes "> API_TOKEN: ****", with the direction
    // mark kept.
    static const char* const secretos[] = {"API_TOKEN", "X-Simpleset-API-Key", "Senha"};
    const QString prefixo = linha.startsWith(QLatin1String("> ")) ? QStringLiteral("> ") : QString();
    const QStringView resto = QStringView(linha).mid(prefixo.size());
    for (const char* s : secretos) {
        const QString nome = QLatin1String(s);
        if (resto.startsWith(QString(nome + QLatin1Char(':')), Qt::CaseInsensitive))
            return prefixo + nome + QStringLiteral(": ****");
    }
    return linha;
}

// The FFEXT row of a supplier name.
struct LinhaFFExt {
    bool achou = false;
    QString codigo, servidor, nomeBD, usuario, senha, codCliente, token;
    QDate dtToken;
};

LinhaFFExt linhaFFExt(const QString& nome)
{
    LinhaFFExt l;
    QSqlQuery& q = DM->connection().select(
        QStringLiteral("SELECT CODIGO, SERVIDOR, NOMEBD, USUARIO, SENHA, COD_CLIENTE, TOKEN, DT_TOKEN FROM FFEXT WHERE NOME = ?"),
        {nome});
    if (q.next()) {
        l.achou = true;
        l.codigo = q.value(0).toString().trimmed();
        l.servidor = q.value(1).toString().trimmed();
        l.nomeBD = q.value(2).toString().trimmed();
        l.usuario = q.value(3).toString().trimmed();
        // The password and the token are kept exactly as stored; revelaFF opens them at the point
        // of use.
        l.senha = q.value(4).toString();
        l.codCliente = q.value(5).toString().trimmed();
        l.token = q.value(6).toString();
        l.dtToken = q.value(7).toDateTime().date();
        // When the value does not convert to a date and time, a plain date is tried. A null column
        // leaves the date invalid, which AtivarBDExt treats as a token to renew.
        if (!l.dtToken.isValid())
            l.dtToken = q.value(7).toDate();
    }
    q.finish();
    return l;
}

// A value that cannot be opened comes back empty, so callers see it the same way as a missing one.
QString revelaFF(const QString& guardado)
{
    QString claro;
    return Segredo::revela(guardado, claro) ? claro : QString();
}

// A number written as text in an answer, read with the point whatever the locale.
bool numeroTextoFF(const MembroJson& m, double& n)
{
    // Only JSON text is accepted, not a JSON number. "12.50" gives 12.5, while "12,50" is refused;
    // the finite test also refuses texts such as "inf" and "nan", which the conversion itself
    // would accept.
    if (!m.ehTexto())
        return false;
    bool ok = false;
    n = DocumentoJson::DefaultStrValue(m, QString()).toDouble(&ok);
    return ok && std::isfinite(n);
}

// Cuts towards zero: 7.9 gives 7 and -7.9 gives -7. A value that is not finite gives 0, because
// converting it to an integer has no defined result.
qint64 truncaFF(double v)
{
    return std::isfinite(v) ? qint64(std::trunc(v)) : 0;
}

} // namespace

QString TFrmSincAPI::EnderecoRecusado()
{
    return u8("O endereço do fornecedor deve usar https.");
}

void TFrmSincAPI::setRastreio(std::function<void(const QString&)> r)
{
    rastreio_ = std::move(r);
}

// Parses the body again on each call, so callers keep the document in a variable when they read
// several values. It must be called before the next request, which replaces Resposta.
DocumentoJson TFrmSincAPI::leResposta() const
{
    DocumentoJson d;
    d.setString(Resposta->corpo);
    if (!d.valido() && rastreio_)
        rastreio_(u8("Resposta ilegível (status %1): %2").arg(Resposta->status).arg(d.erro()));
    return d;
}

bool TFrmSincAPI::TemChecagemEmLote(const QString& fornecedor)
{
    return fornecedor == kCatavento;
}

// Events are processed so that the new text is painted during a long loop. User input is held
// back, so a click cannot start another operation in the middle of this one.
void TFrmSincAPI::mostra(const QString& texto)
{
    if (Msg)
        Msg(texto);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A 13-character code goes out as it is, without a check of its digits. A shorter one, such as a
// 10-character ISBN, gets the prefix 978 and is handed to FormataEAN13; if that rejects it, the
// trimmed original is sent instead.
QString TFrmSincAPI::Codigo13(const QString& isbn)
{
    const QString t = isbn.trimmed();
    if (t.size() == 13)
        return t;
    try {
        return Bib::FormataEAN13(QStringLiteral("978") + t);
    } catch (const std::invalid_argument&) {
        return t;
    }
}

bool TFrmSincAPI::requisitaLogin(const QString& url, const QByteArray& corpo)
{
    // The login has no token of its own to send.
    return requisita("POST", QString(), url, corpo);
}

// Sends one request and leaves its outcome in Resposta. The response is reset before anything
// else, so a refused address leaves status 0, just as silence does, and never the answer of an
// earlier request. The result is true for any HTTP status, 500 included; judging the status is
// left to the callers.
bool TFrmSincAPI::requisita(const QByteArray& metodo, const QString& nome, const QString& url, const QByteArray& corpo)
{
    *Resposta = net::RespostaHttp();
    const QUrl u(url);
    if (u.scheme() != QLatin1String("https")
        && !(u.scheme() == QLatin1String("http") && installSettings().value(QStringLiteral("Fornecedores/PermitirHttp")) == QLatin1String("1")))
        return false;
    net::HttpsClient::Cabecalhos h;
    h.append(qMakePair(QByteArray("Accept"), QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8")));
    h.append(qMakePair(QByteArray("Accept-Charset"), QByteArray("UTF-8, *;q=0.8")));
    if (nome.isEmpty()) {
        // the Catavento login
    } else if (nome == kCatavento) {
        // The token is read from the database for each request, so one just renewed by Gera_Token
        // is used at once.
        h.append(qMakePair(QByteArray("API_TOKEN"), QByteArray(TokenCatavento().toUtf8())));
    } else {
        // These two values are filled by Gera_Token, so AtivarBDExt must have run before the first
        // Inovação request.
        h.append(qMakePair(QByteArray("X-Simpleset-Username"), QByteArray(UsuarioInovacao.toUtf8())));
        h.append(qMakePair(QByteArray("X-Simpleset-API-Key"), QByteArray(TokenInovacao.toUtf8())));
    }
    if (metodo == "POST")
        h.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    // The limit is set again for each request because MostrarEstFFExt changes it for the duration
    // of a search.
    cliente_->setPrazoMs(prazoMs_);
    cliente_->setRastreio(rastreio_ ? std::function<void(const QString&)>([this](const QString& l) { rastreio_(mascaraCabecalhoFF(l)); })
                                    : std::function<void(const QString&)>());
    net::ErroRede erro;
    cliente_->requisita(metodo, url, h, corpo, *Resposta, &erro);
    return Resposta->status != 0;
}

// Reads the supplier's FFEXT row and makes sure that what its requests need is there: a key for
// Inovação, an open database or a valid token for Catavento. URLBaseFFExt is set before any check,
// so it changes even when the result is false. Any other supplier name passes with nothing more
// prepared.
bool TFrmSincAPI::AtivarBDExt(const QString& nome, int tentativas)
{
    const LinhaFFExt l = linhaFFExt(nome);
    URLBaseFFExt = l.servidor;
    // A database name in the row selects Catavento's "BD" mode. The server column then names a
    // database server and not a web address, so the scheme check below is skipped.
    const bool bd = nome == kCatavento && !l.nomeBD.isEmpty();
    if (!bd && (nome == kCatavento || nome == kInovacao)) {
        const QString esquema = QUrl(l.servidor).scheme();
        const bool http = esquema == QLatin1String("http")
                          && installSettings().value(QStringLiteral("Fornecedores/PermitirHttp")) == QLatin1String("1");
        if (esquema != QLatin1String("https") && !http) {
            ui::ui().message(QStringLiteral("Atenção"), EnderecoRecusado(), ui::Icon::Warning);
            return false;
        }
    }
    if (nome != kCatavento) {
        // An Inovação key already made is kept; Gera_Token runs only while there is none.
        if (nome != kInovacao || !TokenInovacao.isEmpty())
            return true;
        return Gera_Token(nome, l.codigo, l.codCliente, l.servidor, l.usuario, l.senha, tentativas);
    }
    if (bd) {
        TpSinc = QStringLiteral("BD");
        // The connection is kept between calls, so only the first title of a search pays for the
        // login.
        if (BDExt && BDExt->isOpen())
            return true;
        QString motivo;
        if (abreBDExt(l.servidor, l.nomeBD, l.usuario, revelaFF(l.senha), &motivo))
            return true;
        if (rastreio_)
            rastreio_(u8("Banco de dados on line do fornecedor: ") + motivo);
        // Said once a run: the title searches then show the supplier "Não consultado".
        if (!avisouBD_)
            ui::ui().message(QStringLiteral("Atenção"), u8("Banco de dados on line do fornecedor não conectado"), ui::Icon::Error);
        avisouBD_ = true;
        return false;
    }
    TpSinc = QStringLiteral("API");
    const QDate hoje = core::agoraServidor().date();
    // A stored token is reused only if it is dated today or later and can still be opened. A token
    // stored ten minutes before midnight is therefore renewed after midnight. Gera_Token stamps it
    // with the server's clock, the same clock as compared here, so a workstation with a wrong date
    // does not matter.
    if (l.dtToken.isValid() && l.dtToken >= hoje && !TokenCatavento().isEmpty())
        return true;
    return Gera_Token(nome, l.codigo, l.codCliente, l.servidor, l.usuario, l.senha, tentativas);
}

// The driver, server and database pass through OdbcValue one by one. The further options are
// appended as they stand, because they hold several attributes whose separators must survive:
// "Port=1433;TDS_Version=7.4" ends the text as ";Port=1433;TDS_Version=7.4".
QString TFrmSincAPI::TextoConexaoBDExt(const QString& servidor, const QString& nomeBD)
{
    const InstallSettings& ajustes = installSettings();
    QString driver = ajustes.value(QStringLiteral("Fornecedores/DriverODBC")).trimmed();
    if (driver.isEmpty())
        driver = QStringLiteral("FreeTDS");
    QString texto = QStringLiteral("DRIVER=") + db::OdbcValue(driver) + QStringLiteral(";SERVER=") + db::OdbcValue(servidor)
                    + QStringLiteral(";DATABASE=") + db::OdbcValue(nomeBD);
    const QString opcoes = ajustes.value(QStringLiteral("Fornecedores/OpcoesODBC")).trimmed();
    if (!opcoes.isEmpty())
        texto += QLatin1Char(';') + opcoes;
    return texto;
}

bool TFrmSincAPI::abreBDExt(const QString& servidor, const QString& nomeBD, const QString& usuario, const QString& senha,
                            QString* motivo)
{
    // The login limit follows prazoMs_: 10000 ms gives 10 seconds, never below 1 and never above
    // the default that ConnectionParams brings.
    db::ConnectionParams p;
    p.backend = db::Backend::Odbc;
    p.odbc = TextoConexaoBDExt(servidor, nomeBD);
    p.user = usuario;
    p.password = senha;
    // The login waits for the supplier no longer than a title's stock query may.
    p.connectTimeoutSeconds = int(std::clamp<long>(prazoMs_ / 1000, 1, p.connectTimeoutSeconds));
    // The connection is opened in a local variable and moved to the member only after success, so
    // a failed attempt leaves BDExt as it was. bdExtProprio_ owns the object and BDExt only points
    // to it, so callers must not delete it.
    auto c = std::make_unique<db::Connection>();
    try {
        c->open(p);
    } catch (const db::DbError& e) {
        if (motivo)
            *motivo = e.messageWithDetail();
        return false;
    }
    bdExtProprio_ = std::move(c);
    BDExt = bdExtProprio_.get();
    return true;
}

// Inovação needs no request: its key is computed here and held in memory. Catavento's token comes
// from a login, is sealed and stored in FFEXT, and is read back by TokenCatavento.
bool TFrmSincAPI::Gera_Token(const QString& NomeFFext, const QString& CodFFext, const QString& Cod_Cli, const QString& url,
                             const QString& vUsuario, const QString& vSenha, int Qtde)
{
    const QString senha = revelaFF(vSenha);
    if (NomeFFext != kCatavento) {
        UsuarioInovacao = vUsuario;
        Cod_Inovacao = Cod_Cli;
        // The user, the day as yyyy-MM-dd and the 32 hex digits of the password's MD5 are joined
        // and hashed once more, which gives a key of 32 hex digits. The day comes from the
        // workstation's clock, unlike the date of the Catavento token.
        const QByteArray md5Senha = QCryptographicHash::hash(senha.toUtf8(), QCryptographicHash::Md5).toHex();
        const QByteArray chave = vUsuario.toUtf8() + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8() + md5Senha;
        TokenInovacao = QString::fromLatin1(QCryptographicHash::hash(chave, QCryptographicHash::Md5).toHex());
        return true;
    }
    JsonOrdenado corpo;
    corpo.abreObjeto().texto(QStringLiteral("Email"), vUsuario).texto(QStringLiteral("Senha"), senha).fechaObjeto();
    QString token;
    // A Qtde of 1 allows two logins and a negative one still allows one. The loop ends at the
    // first answer of any status, so a refused login is not repeated; only silence is.
    for (int n = 0; n <= std::max(Qtde, 0); ++n)
        if (requisitaLogin(url + QStringLiteral("/Sistema/Seguranca/Autenticar"), corpo.documento()))
            break;
    if (Resposta->status == 200)
        token = DocumentoJson::DefaultStrValue(leResposta().lista().SearchByKey(QStringLiteral("Token")), QString());
    // No answer, a status other than 200 and an answer without the key all end up here as an empty
    // token. The text "Erro Token" travels in the ISBN column of the log.
    if (token.isEmpty()) {
        Log_FFExt(CodFFext, QString(), QStringLiteral("Erro Token"), 1, QDateTime::currentDateTime());
        return false;
    }
    const QString selado = Segredo::protege(token);
    // If the token cannot be sealed, nothing is stored, so it is never written in clear and the
    // earlier row stays unchanged.
    if (selado.isEmpty()) {
        Log_FFExt(CodFFext, QString(), QStringLiteral("Erro Token"), 1, QDateTime::currentDateTime());
        return false;
    }
    DM->connection().exec(QStringLiteral("UPDATE FFEXT SET TOKEN = ?, DT_TOKEN = ? WHERE CODIGO = ?"),
                          {selado, core::agoraServidor(), CodFFext});
    // Reopening makes the shared dataset show the new token, but it loses the position. The locate
    // puts it back on the supplier, whose code Get_FFExt takes from the current row when it logs a
    // time-out.
    db::Query& ffext = DM->FFExt;
    ffext.close();
    ffext.open();
    ffext.locate(QStringLiteral("CODIGO"), CodFFext);
    return true;
}

QString TFrmSincAPI::TokenCatavento()
{
    return revelaFF(linhaFFExt(kCatavento).token);
}

// True means that the supplier gave a usable answer, and 404 is one: it says that the title is
// unknown. Callers must still look at the status before they read the body.
bool TFrmSincAPI::Get_FFExt(const QString& NomeFFExt, const QString& url, int Qtde)
{
    if (semRepeticao_)
        Qtde = 0;
    // A Qtde of 1 gives up to two requests, and 0 gives one. Any other status, such as 500, also
    // uses up a try, but only silence (status 0) is shown and logged.
    for (int n = 0; n <= Qtde;) {
        requisita("GET", NomeFFExt, url, QByteArray());
        if (Resposta->status == 200 || Resposta->status == 404)
            return true;
        ++n;
        if (Resposta->status == 0) {
            mostra(QStringLiteral("Erro: Estouro de Tempo ") + QString::number(n));
            db::Query& ffext = DM->FFExt;
            // The code comes from the row the dataset stands on, so callers place it on the
            // supplier first. A closed dataset, or one past its end, gives an empty code.
            const QString codigo = ffext.active() && !ffext.eof() ? ffext[QStringLiteral("CODIGO")].asString() : QString();
            Log_FFExt(codigo, QString(), QStringLiteral("Timed Out"), n, QDateTime::currentDateTime());
        }
    }
    return false;
}

// On false, Resposta->status still tells the cases apart: 0 when no answer came, another value
// when the supplier answered but refused.
bool TFrmSincAPI::Post_FFExt(const QString& NomeFFExt, const QString& url, const QByteArray& Corpo)
{
    requisita("POST", NomeFFExt, url, Corpo);
    return Resposta->status == 200;
}

void TFrmSincAPI::Log_FFExt(const QString& Cod_FF, const QString& Nbook, const QString& ISBN, int Qtde, const QDateTime& Dt_FF)
{
    // The key is the time and the code: events of the same second (two time-outs of
    // one request) take the next free second rather than being lost.
    const QDateTime agora = QDateTime::currentDateTime();
    // Up to five times are tried, from now to four seconds later. If all of them fail the event is
    // dropped without an error, so logging never stops the operation being logged.
    for (int s = 0; s < 5; ++s)
        if (DM->connection().tryExec(
                QStringLiteral("INSERT INTO LOG_FFEXT (DTATUAL, COD_FF, NBOOK, ISBN, QTDE, DT_FF) VALUES (?, ?, ?, ?, ?, ?)"),
                {agora.addSecs(s), Cod_FF, Nbook, ISBN.left(13), Qtde, Dt_FF}))
            return;
}

// Answers -1 when no usable answer came and 0 when the supplier does not know the title, a
// difference that MostrarEstFFExt shows to the user.
int TFrmSincAPI::PesqInovacao(const QString& isbn)
{
    const QString codigo = Codigo13(isbn);
    if (!Get_FFExt(kInovacao, URLBaseFFExt + QStringLiteral("/estoques?isbn13=") + codigo, 1))
        return -1;
    if (Resposta->status != 200)
        return 0;
    const QString cnpj = installSettings().value(QStringLiteral("Fornecedores/CNPJEstoqueInovacao"));
    // The stock is nested three levels deep: "estoques", then the CNPJ from the setting, then the
    // 13-digit code. The code must be the same text as was sent in the address.
    const ListaJson item = leResposta()
                               .lista()
                               .SearchByKey(QStringLiteral("estoques")).GetObjectList()
                               .SearchByKey(cnpj).GetObjectList()
                               .SearchByKey(codigo).GetObjectList();
    double qtd = 0, reserva = 0;
    const MembroJson vq = item.SearchByKey(QStringLiteral("qtd")), vr = item.SearchByKey(QStringLiteral("reserva"));
    // Both amounts arrive as text. A missing one counts as 0, but one that is present and
    // unreadable makes the whole result 0. With "12" in stock and "3" reserved the result is 9.
    if ((vq.existe() && !numeroTextoFF(vq, qtd)) || (vr.existe() && !numeroTextoFF(vr, reserva)))
        return 0;
    return int(truncaFF(qtd) - truncaFF(reserva));
}

int TFrmSincAPI::PesqCatavento(const QString& isbn)
{
    // Cleared before the request, so that a failed query cannot leave the code and price of the
    // previous title behind.
    CodProd_Catavento.clear();
    Pr_Catavento = 0;
    if (!Get_FFExt(kCatavento, URLBaseFFExt + QStringLiteral("/BDIApi/Produto/Buscar?codigo=") + Codigo13(isbn), 1))
        return -1;
    if (Resposta->status != 200)
        return 0;
    const DocumentoJson d = leResposta();
    const MembroJson id = d.lista().SearchByKey(QStringLiteral("Id"));
    // The code is kept only when the answer has it as a JSON number; otherwise it stays empty.
    if (id.ehNumero())
        CodProd_Catavento = QString::number(truncaFF(DocumentoJson::DefaultExtValue(id, 0)));
    Pr_Catavento = DocumentoJson::DefaultExtValue(d.lista().SearchByKey(QStringLiteral("Preco")), 0);
    return int(truncaFF(DocumentoJson::DefaultExtValue(d.lista().SearchByKey(QStringLiteral("Estoque")), 0)));
}

bool TFrmSincAPI::DescCatavento(const QString& isbn)
{
    Pr_Catavento = 0;
    Desc_Catavento = 0;
    if (!Get_FFExt(kCatavento, URLBaseFFExt + QStringLiteral("/BDIApi/Desconto/Para?codigo=") + isbn, 1)
        || Resposta->status != 200)
        return false;
    const DocumentoJson d = leResposta();
    // An answer without the product code gives "0" here, while PesqCatavento leaves the code
    // empty.
    CodProd_Catavento = DocumentoJson::DefaultStrValue(d.lista().SearchByKey(QStringLiteral("IDProduto")), QStringLiteral("0"));
    double preco = 0, desconto = 0;
    const MembroJson vp = d.lista().SearchByKey(QStringLiteral("PrecoDeVenda"));
    const MembroJson vd = d.lista().SearchByKey(QStringLiteral("DescontoDeVenda"));
    // An unreadable price ends the query with price and discount both 0. The price is stored
    // before the discount is read, so an unreadable discount still leaves the price in place.
    if (vp.existe() && !numeroTextoFF(vp, preco))
        return false;
    Pr_Catavento = preco;
    if (vd.existe() && !numeroTextoFF(vd, desconto))
        return false;
    Desc_Catavento = desconto;
    return true;
}

// Answers -1 when the supplier cannot be activated, has no known protocol, or its database fails.
// The query needs AtivarBDExt first, because that sets TpSinc, the base address and the key it
// works with.
int TFrmSincAPI::Pesq_Estoque_BDExt(const QString& fornecedor, const QString& isbn)
{
    if (!AtivarBDExt(fornecedor, 1))
        return -1;
    if (fornecedor == kInovacao)
        return PesqInovacao(isbn);
    if (fornecedor != kCatavento)
        return -1;
    if (TpSinc == QLatin1String("BD")) {
        ProdutoBD p;
        try {
            return EstoqueProdutoBD(*BDExt, isbn.trimmed(), p);
        } catch (const std::exception&) {
            // The exception stops here, so one supplier's failing database does not end the search
            // through the others.
            return -1;
        }
    }
    return PesqCatavento(isbn);
}

// Like Pesq_Estoque_BDExt, but it also fills the Catavento code, price and discount. A failed
// activation or database query gives 0 here instead of -1, while a -1 from PesqInovacao or
// PesqCatavento is passed on.
int TFrmSincAPI::Pesq_Produto_BDExt(const QString& fornecedor, const QString& isbn)
{
    if (!AtivarBDExt(fornecedor, 1))
        return 0;
    if (fornecedor == kInovacao)
        return PesqInovacao(isbn);
    if (fornecedor != kCatavento)
        return 0;
    if (TpSinc == QLatin1String("BD")) {
        ProdutoBD p;
        try {
            const int estoque = EstoqueProdutoBD(*BDExt, isbn.trimmed(), p);
            // The fields change only for a title in stock, so with a result of 0 they may still
            // hold an earlier product.
            if (estoque > 0) {
                CodProd_Catavento = p.numero;
                Pr_Catavento = p.preco;
                Desc_Catavento = p.desconto;
            }
            return estoque;
        } catch (const std::exception&) {
            return 0;
        }
    }
    const int estoque = PesqCatavento(isbn);
    // The discount costs a second request, made only for a title in stock. Its answer also
    // replaces the price and product code that PesqCatavento has just set.
    if (estoque > 0)
        DescCatavento(isbn);
    return estoque;
}

bool TFrmSincAPI::Checar_Estoque_API(const QString& fornecedor, const QString& codigos)
{
    // Inovação has no bulk check: nothing is sent (TemChecagemEmLote).
    if (!TemChecagemEmLote(fornecedor) || !AtivarBDExt(fornecedor, 1))
        return false;
    // The codes already come quoted and separated by commas, so a pair of brackets is enough to
    // make them a JSON array.
    if (!Post_FFExt(kCatavento, URLBaseFFExt + QStringLiteral("/BDIApi/Produto/SituacaoVarios"),
                    QByteArray("[") + codigos.toUtf8() + QByteArray("]")))
        return false;
    // The answer is an array of objects, read as such.
    const DocumentoJson d = leResposta();
    const MembroJson elementos = d.raiz();
    if (!elementos.ehLista())
        return false;
    db::Connection& c = DM->connection();
    db::Query& ffext = DM->FFExt;
    const QString codFF = ffext.active() && !ffext.eof() ? ffext[QStringLiteral("CODIGO")].asString().trimmed() : QString();
    const QString filial = core::principal().vFilial;
    // Read once and passed along for each product, which saves a query per item.
    const QStringList marketplaces = Bib::CodigosMarketplace(c);
    QtProc = 0;
    QtAlt = 0;
    try {
        for (int i = 0; i < elementos.Count(); ++i) {
            const ListaJson e = DocumentoJson::DefaultEmptyObject(elementos.Get(i)).GetObjectList();
            const QString barras = DocumentoJson::DefaultStrValue(e.SearchByKey(QStringLiteral("CodigoDeBarras")), QString());
            QString nbook;
            if (Bib::EhCodigoISBN(barras)) {
                QSqlQuery& q = c.select(QStringLiteral("SELECT NBOOK FROM LV_MP WHERE ISBN = ?"), {barras});
                int linhas = 0;
                while (q.next()) {
                    nbook = q.value(0).toString().trimmed();
                    ++linhas;
                }
                q.finish();
                // The barcode must lead to exactly one product. With none, or with two sharing it,
                // the item is skipped, because the stock could not be assigned to either; it still
                // counts in QtProc but not in QtAlt.
                if (linhas != 1)
                    nbook.clear();
            }
            if (!nbook.isEmpty()) {
                mostra(nbook + QStringLiteral(" - ") + QString::number(QtProc + 1));
                vDtFF = DocumentoJson::DefaultDateTimeValue(e.SearchByKey(QStringLiteral("AtualizadoEm")), QDateTime::currentDateTime());
                qint64 qtde = truncaFF(DocumentoJson::DefaultExtValue(e.SearchByKey(QStringLiteral("Estoque")), 0));
                // 9999 is kept, but 10000 becomes 0, and so does the stock of an item that is not
                // visible. A missing "Visivel" counts as not visible.
                if (qtde > 9999 || !DocumentoJson::DefaultBoolValue(e.SearchByKey(QStringLiteral("Visivel")), false))
                    qtde = 0;
                const qint64 idProduto = truncaFF(DocumentoJson::DefaultExtValue(e.SearchByKey(QStringLiteral("Id")), 0));
                const QDateTime agora = core::agoraServidor();
                // Makes sure that there is a row for the update that follows. An existing row is
                // left alone, so the shop's own DISP is not reset to 0.
                c.exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP) VALUES (?, ?, 0) ON CONFLICT (NBOOK, FILIAL) DO NOTHING"),
                       {nbook, filial});
                c.exec(QStringLiteral("UPDATE ESTOQUE SET COD_FF = ?, DISP_FF = ?, CODPROD_FF = ?, DTATU = ?, CAD_OK = ? "
                                      "WHERE NBOOK = ? AND FILIAL = ?"),
                       {codFF, qtde, idProduto, agora, true, nbook, filial});
                ++QtAlt;
                // Runs after the stock has been written, for this product and branch only.
                Bib::LimpaMarketplacesEstoque(nbook, filial, marketplaces);
                Log_FFExt(codFF, nbook, barras, int(qtde), vDtFF);
            }
            ++QtProc;
        }
    } catch (const std::exception&) {
        // QtProc and QtAlt keep the counts reached before the failure.
        return false;
    }
    return true;
}

// The supplier is given by its code here, not by its name as in the query methods. With rows in
// several branches the first one by FILIAL decides. A null DISP_FF gives -1, apart from a stored
// 0, and CodProd_Catavento changes only when a stock is found.
int TFrmSincAPI::Estoque_FFExt(const QString& fornecedor, const QString& nbook)
{
    QSqlQuery& q = DM->connection().select(
        QStringLiteral("SELECT DISP_FF, CODPROD_FF FROM ESTOQUE WHERE NBOOK = ? AND COD_FF = ? ORDER BY FILIAL"), {nbook, fornecedor});
    int disp = -1;
    if (q.next() && !q.value(0).isNull()) {
        disp = q.value(0).toInt();
        CodProd_Catavento = q.value(1).toString();
    }
    q.finish();
    return disp;
}

} // namespace nvx::exchange
