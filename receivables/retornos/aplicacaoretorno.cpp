/*
 * Applies the parsed title lines of one bank return to the receivables inside a single
 * transaction. AplicaRetorno runs aplicaNaTransacao, which first inserts the file's digest into
 * retbanco, then sends each line to AplicacaoNumeroBanco or through Casa, and at the end stores
 * the total paid and commits. Casa tries its lookups through tenta and succeeds only when exactly
 * one title fits. BxRecebimento, Registra and BxRecusado then act on that title, each repeating
 * baixa='N' in its update so that a title closed meanwhile stays untouched. Messages and sums
 * gather in one ResultadoRetorno.
 */
#include "receivables/retornos/aplicacaoretorno.h"
#include "receivables/retornos/aplicacaonumerobanco.h"
#include "core/bib/bib_credito.h"
#include "receivables/lancamentobaixa.h"
#include "receivables/retornos/camposretorno.h"
#include "platform/base/digitos.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace nvx::receivables {

namespace {

// The placeholders in `condicao` come after the bank pattern's, the order in which tenta binds
// them.
QString consultaTitulos(const char* condicao)
{
    return ConsultaTitulosRetorno(QLatin1String(condicao));
}

} // namespace

// The static is built on the first call, so start-up code can assign to it in any order. Until
// something is assigned it holds an empty function, which throws if called; test it before use.
ConfirmaSiteRetorno& ServicoPagamentoSite()
{
    static ConfirmaSiteRetorno servico;
    return servico;
}

QStringList AvisosRetorno(const ResultadoRetorno& r)
{
    QStringList l;
    if (r.jaBaixados)
        l << u8("Atenção: este arquivo contém boletos já baixados anteriormente. Verifique!");
    if (r.clientesSpc)
        l << u8("Atenção: este arquivo contém clientes com registro no SPC. Verifique!");
    return l;
}

// Only the bytes count, not the file's name: a renamed copy gives the same digest, while a copy
// saved with other line ends gives a new one.
QString DigestoRetorno(const QByteArray& conteudo)
{
    return QString::fromLatin1(QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex());
}

QString RetornoJaProcessado(db::Connection& conexao, const QByteArray& conteudo)
{
    db::Query q(&conexao);
    q.setSql(QStringLiteral("select datahora, usuario from retbanco where sha256=:h"));
    q.setParam(QStringLiteral("h"), DigestoRetorno(conteudo));
    q.open();
    if (q.eof())
        return {};
    return u8("Este arquivo de retorno já foi processado em ")
        + q[QStringLiteral("DATAHORA")].asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")) + QStringLiteral(" por ")
        + q[QStringLiteral("USUARIO")].asString().trimmed() + QStringLiteral(".");
}

// Settings code "001/17" with no `banco` gives the pattern "001%". The four SQL texts are built
// once here because tenta runs them for line after line. The connection and the context are held
// by reference and must outlive this object.
AplicacaoRetorno::AplicacaoRetorno(db::Connection& conexao, const ContextoRetorno& ctx, const QString& banco)
    : c_(conexao), ctx_(ctx), bancoLike_((banco.isEmpty() ? ctx.codigoSetBol.left(3) : banco) + QLatin1Char('%')),
      porDocumento_(consultaTitulos("ndocto=?")), porDocumentoOuBanco_(consultaTitulos("(ndocto=? or nrobanco=?)")),
      porBanco_(consultaTitulos("nrobanco=?")), porNumero_(consultaTitulos("ndocto=? and baixa='N'"))
{
}

AplicacaoRetorno::~AplicacaoRetorno() = default;

// Runs `sql` on `valores` (after the bank's pattern); taken when it has rows and,
// with a due date, the first row is due on it. `achados` is how many rows (up to 2)
// it took. One line of a return runs up to three of these, so they go straight to the
// connection's prepared statements.
AplicacaoRetorno::Passo AplicacaoRetorno::tenta(const QString& sql, const QVariantList& valores, const QDate& vencto,
                                                int* achados, TituloFin* fin)
{
    QSqlQuery& q = c_.prepared(sql);
    q.setForwardOnly(true);
    // Position 0 is always the bank pattern, so the caller's values start at position 1 and must
    // follow the order of the placeholders in `sql`.
    q.bindValue(0, bancoLike_);
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i + 1, valores.at(i));
    if (!q.exec())
        throw c_.failure(q.lastError(), sql);
    *achados = 0;
    Passo passo = Passo::NaoTomado;
    // Only the first row's due date is compared (column 2 of the query); if it differs, the step
    // is not taken and `achados` stays 0. An invalid `vencto` turns the comparison off.
    if (q.next() && (!vencto.isValid() || q.value(2).toDate() == vencto)) {
        // The title is read before the next q.next(), since a forward-only query cannot go back to
        // the first row. That second call only tells one match from several.
        passo = Passo::Tomado;
        *fin = TituloDaConsulta(q);
        *achados = q.next() ? 2 : 1;
    }
    // Ends the active result so that the shared prepared statement can run again for a later line.
    q.finish();
    return passo;
}

bool AplicacaoRetorno::Casa(const TituloRetorno& t, TituloFin* fin)
{
    int achados = 0;
    const QString& doc = t.documento;
    // Here the bank number is tried only when the line has no document; a document that finds
    // nothing does not fall back to it. No due date is compared.
    if (t.casamento == CasamentoRetorno::DocumentoSenaoBanco) {
        if (!doc.isEmpty())
            tenta(porDocumento_, {doc}, {}, &achados, fin);
        else if (!t.nroBanco.isEmpty())
            tenta(porBanco_, {t.nroBanco}, {}, &achados, fin);
        return achados == 1;
    }
    // Steps 1 and 2: the document as sent, then its characters 3 to 10; bank 001 also
    // takes the bank number in the first step.
    const bool comBanco = t.casamento == CasamentoRetorno::DocumentoOuBanco && !t.nroBanco.isEmpty();
    // A step that is taken ends the search even when it found two titles: the line then counts as
    // not found, instead of letting a looser step pick one of them.
    if (comBanco) {
        if (tenta(doc.isEmpty() ? porBanco_ : porDocumentoOuBanco_,
                  doc.isEmpty() ? QVariantList{t.nroBanco} : QVariantList{doc, t.nroBanco}, t.vencto, &achados, fin)
            == Passo::Tomado)
            return achados == 1;
    } else if (!doc.isEmpty() && tenta(porDocumento_, {doc}, t.vencto, &achados, fin) == Passo::Tomado) {
        return achados == 1;
    }
    // Document "0012345678" gives "12345678" here. A document of two characters or fewer leaves
    // nothing to search by, and the step is skipped.
    const QString meio = doc.mid(2, 8);
    if (!meio.isEmpty() && tenta(porDocumento_, {meio}, t.vencto, &achados, fin) == Passo::Tomado)
        return achados == 1;
    // Step 3: the document as a number, among the bank's open titles, when exactly one has it.
    const QString numero = DocumentoNumerico(doc);
    // This step passes no due date, so a title whose date differs from the line's can still match
    // here. "0000123" is looked up as "123"; a document with any non-digit is not looked up.
    if (!numero.isEmpty())
        tenta(porNumero_, {numero}, {}, &achados, fin);
    return achados == 1;
}

bool AplicacaoRetorno::BxRecebimento(const TituloFin& fin, const QString& vNDocto, const QDate& vData,
                                     const QDate& vDtCred, Currency vValor)
{
    // The value paid against the face value: the addition or the discount it makes.
    QString ajuste;
    // The values go in the order of the placeholders in the update below: vlpgto, the optional
    // vlacresc or vldesc, dtbaixa, the optional dtpgto, dtbanco, conta, nreg. Each optional column
    // and its value depend on the same test, so change both together.
    QVariantList valores{vValor.toDouble()};
    // Starts as the discount already on the title and is replaced only when less than the face
    // value was paid; BaixaCreditoDoTitulo receives the outcome.
    Currency vldesc = fin.vldesc;
    if (vValor > fin.vlvencto) {
        ajuste = QStringLiteral("vlacresc=?, ");
        valores << (vValor - fin.vlvencto).toDouble();
    } else if (vValor < fin.vlvencto) {
        ajuste = QStringLiteral("vldesc=?, ");
        vldesc = fin.vlvencto - vValor;
        valores << vldesc.toDouble();
    }
    // A title paid before its due date takes the credit date as its payment date.
    const bool antecipado = fin.dtpgto.isValid() && fin.dtpgto > vDtCred;
    valores << vData;
    if (antecipado)
        valores << vDtCred;
    valores << vDtCred << ctx_.conta << fin.nreg;
    const int mudou = c_.exec(QStringLiteral("update movfin set vlpgto=?, ") + ajuste
                                  + QStringLiteral("baixa='S', dtbaixa=?, ") + (antecipado ? QStringLiteral("dtpgto=?, ") : QString())
                                  + QStringLiteral("dtbanco=?, conta=?, ret=0 where nreg=? and baixa='N'"),
                              valores);
    // No row changed means the title was no longer open. Leaving here keeps the cash rows and the
    // cancellations below from being made twice for one title.
    if (mudou == 0)
        return false;

    QString parcela;
    if (fin.nominal == QLatin1String("UNICA"))
        parcela = u8("Parcela única");
    else if (!fin.compl_.isEmpty() && fin.compl_ != QLatin1String("0"))
        parcela = QStringLiteral("Parcela ") + fin.compl_;
    const QString comParcela = parcela.isEmpty() ? QString() : QStringLiteral(" ") + parcela;
    // Every cash row of the payment shares date, document, customer and branch; the document is
    // cut to 16 characters and the description to 70.
    const auto caixa = [&](const char* dc, Currency valor, const QString& descricao) {
        c_.exec(QStringLiteral("insert into caixa (data, dtvencto, dc, fpg, ndocto, cliforn, caixa, filial, valor, descricao) "
                               "values (?,?,?,'BR',?,?,?,?,?,?)"),
                {QDateTime(vData, QTime(0, 0)), vData, QLatin1String(dc), vNDocto.left(16), fin.cliforn, ctx_.caixa,
                 fin.filial, valor.toDouble(), descricao.left(70)});
    };
    // Differences above 0,009 are booked; the full payment always.
    if ((vValor - fin.vlvencto).raw() > 90)
        caixa("D", vValor - fin.vlvencto, QStringLiteral("Juros/Multa Boleto ") + vNDocto + comParcela);
    // With a face value of 100,00, a payment of 97,50 books 2,50 as discount and 97,50 as the
    // boleto; a payment of 103,00 books 3,00 as interest and 103,00 as the boleto. A difference of
    // one cent is 100 raw units and passes the limit of 90.
    if ((fin.vlvencto - vValor).raw() > 90)
        caixa("C", fin.vlvencto - vValor, QStringLiteral("Desconto Boleto ") + vNDocto + comParcela);
    // Reads, for example, "Boleto 123 Parcela 2 Bco/Cart 001/17".
    caixa("C", vValor, QStringLiteral("Boleto ") + vNDocto + comParcela + QStringLiteral(" Bco/Cart ") + ctx_.codigoSetBol);

    // Store credit given as this title's discount goes to the cash book.
    BaixaCreditoDoTitulo(c_, fin.nreg, vldesc);
    // The single-payment boleto and the instalments are alternatives: paying one
    // cancels the open boletos of the other kind of its order (a title of no order
    // has no alternatives, and must not cancel the other titles without one).
    if (ctx_.parcelaUnica && fin.nped > 0)
        Bib::CancelaBoletosPedido(c_, fin.nped, fin.nominal == QLatin1String("UNICA"));
    return true;
}

void AplicacaoRetorno::BxRecusado(const TituloFin& fin)
{
    // A title that is closed or not marked as sent matches no row, and the call changes nothing.
    c_.exec(QStringLiteral("update movfin set rem_banco=? where nreg=? and baixa='N' and rem_banco=?"), {false, fin.nreg, true});
}

void AplicacaoRetorno::Registra(const TituloFin& fin, const QString& nroBanco)
{
    // The bank code and the account are overwritten with those of the settings in use, along with
    // the bank number.
    c_.exec(QStringLiteral("update movfin set nrobanco=?, banco=?, conta=? where nreg=? and baixa='N'"),
            {nroBanco, ctx_.codigoSetBol, ctx_.conta, fin.nreg});
}

namespace {

ResultadoRetorno aplicaNaTransacao(db::Connection& c, const ArquivoRetorno& arquivo, const ContextoRetorno& ctx,
                                   const std::function<void(int)>& progresso)
{
    db::Transaction t(c);
    // Inserted before any title is touched, with a total of 0 that the update at the end replaces.
    // A digest already recorded makes this insert fail, so no title is applied twice from the same
    // file.
    c.exec(QStringLiteral("insert into retbanco (sha256, arquivo, codigo, datahora, linhas, totalpago, usuario) "
                          "values (?,?,?,?,?,0,?)"),
           {DigestoRetorno(ctx.conteudo), ctx.arquivo.left(100), ctx.codigoSetBol, ctx.quando, ctx.linhas,
            ctx.usuario.left(20)});
    ResultadoRetorno r;
    const QString banco = arquivo.banco.isEmpty() ? ctx.codigoSetBol.left(3) : arquivo.banco;
    AplicacaoRetorno ap(c, ctx, banco);
    AplicacaoNumeroBanco porNumero(c, ctx, ap, banco, arquivo);
    for (const TituloRetorno& linha : arquivo.titulos) {
        TituloFin fin;
        // Aceita decides first; a line it takes never reaches Casa or the actions below.
        if (AplicacaoNumeroBanco::Aceita(linha)) {
            porNumero.Aplica(linha, r);
        } else if (!ap.Casa(linha, &fin)) {
            r.historico << linha.documento + u8(" - Título não encontrado");
        } else if (fin.baixa == QLatin1String("N")) {
            // The name shown in the history is also the document written to the cash book.
            // nomePeloBanco wins over nomeDoTitulo, and the line's own document is the fallback.
            const QString nome = linha.nomePeloBanco ? linha.nroBanco : linha.nomeDoTitulo ? fin.ndocto : linha.documento;
            switch (linha.acao) {
            case AcaoRetorno::Pagar:
                // The total and the count grow only when the write-off really happened, so they
                // agree with the rows changed.
                if (ap.BxRecebimento(fin, nome, linha.data, linha.dtCred, linha.valor)) {
                    r.totalPago += linha.valor;
                    ++r.baixados;
                } else {
                    r.historico << nome + u8(" - Boleto já baixado");
                }
                break;
            case AcaoRetorno::Registrar:
                ap.Registra(fin, linha.registro);
                break;
            case AcaoRetorno::Recusar:
                ap.BxRecusado(fin);
                break;
            case AcaoRetorno::Historico:
                break;
            }
            if (!linha.texto.isEmpty())
                r.historico << nome + linha.texto;
        }
        // Called for lines without a title too, with the line's number in the file, and before the
        // commit: a line reported here can still be rolled back.
        if (progresso)
            progresso(linha.linha);
    }
    // Finds the row inserted at the start by the same digest; `ctx.conteudo` must not change in
    // between.
    c.exec(QStringLiteral("update retbanco set totalpago=? where sha256=?"), {r.totalPago.toDouble(), DigestoRetorno(ctx.conteudo)});
    t.commit();
    return r;
}

} // namespace

ResultadoRetorno AplicaRetorno(db::Connection& conexao, const ArquivoRetorno& arquivo, const ContextoRetorno& ctx,
                               const std::function<void(int)>& progresso)
{
    try {
        // The transaction lives inside the called function, so it has already been undone when a
        // handler below runs its query on the same connection.
        return aplicaNaTransacao(conexao, arquivo, ctx, progresso);
    } catch (const db::DbError& e) {
        // Another workstation recorded the same file first: its row held this one's
        // insert until it committed.
        if (e.kind() == db::DbError::Kind::KeyViolation || e.kind() == db::DbError::Kind::TransactionFailed) {
            // Either kind of error may have another cause, so the record is looked up; when it is
            // not there, the original error goes on to the caller.
            const QString feito = RetornoJaProcessado(conexao, ctx.conteudo);
            if (!feito.isEmpty())
                throw ErroRetorno(feito);
        }
        throw;
    }
}

} // namespace nvx::receivables
