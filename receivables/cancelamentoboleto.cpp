/*
 * Undoes boletos held in movfin, either for a whole remittance file or one at a time. For a file,
 * each detail line is matched to an open title whose bank data is cleared, and the file's digest
 * is kept in cancrem so that the same content is refused a second time. For one boleto,
 * PerguntaCancelaBoleto only reads and words the question, and CancelaBoleto then checks the state
 * again, since another workstation may have changed it in between. Both writers throw
 * ErroCancelamento before their commit, so a refusal leaves the tables untouched.
 */
#include "receivables/cancelamentoboleto.h"
#include "core/bib/bib_formato.h"
#include "platform/base/currency.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "receivables/gruposboleto.h"
#include "receivables/retornos/aplicacaoretorno.h"
#include "receivables/retornos/camposretorno.h"

#include <QSqlQuery>
#include <QVariant>

#include <vector>

namespace nvx::receivables {

namespace {

// One detail line of the file: its number in the file and the document number it sent.
struct LinhaDocumento {
    int numero = 0;
    QString documento;
};

// An empty text is refused explicitly, since the loop alone would accept it.
bool soDigitos(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar ch : s)
        if (!ch.isDigit())
            return false;
    return true;
}

// The whole file checked before anything is cleared: bank 001's header, a numeric
// document number (positions 111-120) on every detail line.
std::vector<LinhaDocumento> documentosDoArquivo(const QByteArray& conteudo)
{
    const QStringList linhas = LinhasDoRetorno(conteudo);
    // mid counts from zero, so this reads positions 77 to 79 of the header.
    const QString banco = linhas.isEmpty() ? QString() : linhas.first().mid(76, 3);
    // A file with fewer than two lines is refused here as well, since it cannot hold both a header
    // and a trailer.
    if (linhas.size() < 2 || banco != QLatin1String("001"))
        throw ErroCancelamento(u8("O arquivo é do banco %1 e a configuração escolhida é do banco %2.")
                                   .arg(banco.trimmed(), QStringLiteral("001")));
    std::vector<LinhaDocumento> docs;
    for (qsizetype i = 1; i + 1 < linhas.size(); ++i) {
        const QString documento = linhas[i].mid(110, 10);
        // The size test catches a line that ends before position 120, for which mid returns fewer
        // characters.
        if (documento.size() != 10 || !soDigitos(documento))
            throw ErroCancelamento(u8("Linha %1: número do documento inválido (\"%2\"). Nenhum título foi alterado.")
                                       .arg(i + 1)
                                       .arg(documento.trimmed()));
        docs.push_back({int(i + 1), documento});
    }
    return docs;
}

QString valor(double v)
{
    return Bib::FormataNumero("###,##0.00", v);
}

// A null date gives an empty text.
QString data(const QVariant& v)
{
    return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// The boleto row as the cancellation reads it.
struct Boleto {
    bool achou = false;
    qint64 grupo = 0;
    QString nrobanco, ndocto, cliforn;
    QVariant dtpgto;
    Currency vlpgto, vldesc;
    bool remBanco = false;
};

// The values are copied into the result before finish, because the query belongs to the
// connection. Null columns turn into 0, empty or false, so a null group reads as 0, which means a
// boleto that is not grouped. A row not found is told only by `achou` staying false.
Boleto leBoleto(db::Connection& c, qint64 nreg)
{
    Boleto b;
    QSqlQuery& q = c.select(QStringLiteral("select grupo, nrobanco, ndocto, cliforn, dtpgto, vlpgto, vldesc, rem_banco "
                                           "from movfin where nreg=?"),
                            {nreg});
    if (q.next()) {
        b.achou = true;
        b.grupo = q.value(0).toLongLong();
        b.nrobanco = q.value(1).toString().trimmed();
        b.ndocto = q.value(2).toString().trimmed();
        b.cliforn = q.value(3).toString().trimmed();
        b.dtpgto = q.value(4);
        b.vlpgto = Currency::fromDouble(q.value(5).toDouble());
        b.vldesc = Currency::fromDouble(q.value(6).toDouble());
        b.remBanco = q.value(7).toBool();
    }
    q.finish();
    return b;
}

// A group below 1 answers 0 without asking the database. Callers take 0 as a single boleto, which
// also covers a group number with no rows in agrfin.
int titulosDoGrupo(db::Connection& c, qint64 grupo)
{
    return grupo >= 1 ? c.scalar(QStringLiteral("select count(*) from agrfin where grupo=?"), {grupo}).toInt() : 0;
}

const char* const kPergunta = "Deseja realmente cancelar este boleto?";

} // namespace

ResultadoCancelamento CancelaArquivoBancoBrasil(db::Connection& c, const ArquivoCancelar& arquivo,
                                               const std::function<void(int)>& progresso)
{
    // The file is parsed before the transaction opens, so a malformed line is refused without
    // touching the database.
    const std::vector<LinhaDocumento> docs = documentosDoArquivo(arquivo.conteudo);
    const QString digesto = DigestoRetorno(arquivo.conteudo);
    ResultadoCancelamento r;
    db::Transaction t(c);
    {
        // Asked before the insert so that the refusal can say when and by whom the file was
        // undone.
        QSqlQuery& q = c.select(QStringLiteral("select datahora, usuario from cancrem where sha256=?"), {digesto});
        if (q.next()) {
            const QString quando = q.value(0).toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
            const QString quem = q.value(1).toString().trimmed();
            q.finish();
            throw ErroCancelamento(u8("Este arquivo já foi cancelado em %1 por %2.").arg(quando, quem));
        }
        q.finish();
    }
    // Recorded first: a second workstation undoing the same file waits on this row.
    c.exec(QStringLiteral("insert into cancrem (sha256, arquivo, codigo, datahora, limpos, usuario) values (?,?,?,?,0,?)"),
           {digesto, arquivo.nome.left(100), arquivo.codigoSetBol, arquivo.agora, arquivo.usuario.left(20)});
    for (const LinhaDocumento& l : docs) {
        // The ten digits are the order in the first eight and the instalment in the last two:
        // "0001234502" gives order 12345 and instalment 2.
        const int nped = l.documento.left(8).toInt();
        const int parcela = l.documento.right(2).toInt();
        // Only open titles of the settings code still carrying the line's document.
        std::vector<qint64> candidatos;
        QSqlQuery& q = c.select(QStringLiteral("select nreg, compl from movfin where nped=? and baixa='N' and banco=? "
                                               "and trim(ndocto)=?"),
                                {nped, arquivo.codigoSetBol, l.documento});
        while (q.next()) {
            bool ok = false;
            // Compared as numbers, so "2" and "02" are the same instalment; a compl that is empty
            // or not numeric never matches.
            const int compl_ = q.value(1).toString().trimmed().toInt(&ok);
            if (ok && compl_ == parcela)
                candidatos.push_back(q.value(0).toLongLong());
        }
        q.finish();
        // No candidate, or more than one, clears nothing, because the line would not identify its
        // title. The update repeats the open and document conditions, so a title changed since the
        // select affects 0 rows and the line goes to semTitulo. Such a line does not stop the
        // others.
        const bool limpo =
            candidatos.size() == 1
            && c.exec(QStringLiteral("update movfin set ndocto=null, banco=null, nrobanco=null where nreg=? and baixa='N' "
                                     "and trim(ndocto)=?"),
                      {candidatos.front(), l.documento})
                   == 1;
        if (limpo)
            ++r.limpos;
        else
            r.semTitulo << QStringLiteral("Linha %1: documento %2").arg(l.numero).arg(l.documento);
        // Called inside the open transaction, so a slow callback prolongs the locks and an
        // exception from it prevents the commit.
        if (progresso)
            progresso(l.numero);
    }
    // Replaces the 0 inserted at the start. The record is committed even when no title was
    // cleared, and the file then counts as undone.
    c.exec(QStringLiteral("update cancrem set limpos=? where sha256=?"), {r.limpos, digesto});
    t.commit();
    return r;
}

QString PerguntaCancelaBoleto(db::Connection& c, qint64 nreg)
{
    // A boleto that no longer exists is not refused here: its fields keep their defaults and the
    // plain question is returned. CancelaBoleto does the refusing.
    const Boleto b = leBoleto(c, nreg);
    if (titulosDoGrupo(c, b.grupo) == 0) {
        if (!b.remBanco)
            return u8(kPergunta);
        return u8("IMPORTANTE: Este boleto já foi registrado no banco.\rSerá necessário cancelá-lo também no banco.\r\r")
               + u8(kPergunta);
    }
    QString texto = u8("\rATENÇÃO! Boleto com pedidos/notas agrupadas!\r\r");
    Currency soma;
    QSqlQuery& q = c.select(QStringLiteral("select nped, nf, vlpgto, compl from agrfin where grupo=? order by nreg"), {b.grupo});
    while (q.next()) {
        const Currency v = Currency::fromDouble(q.value(2).toDouble());
        soma += v;
        texto += QStringLiteral("Pedido: ") + q.value(0).toString() + QStringLiteral("  Nota Fiscal: ") + q.value(1).toString()
                 + QStringLiteral(" Valor: ") + valor(v.toDouble());
        const QString compl_ = q.value(3).toString().trimmed();
        // Text that is empty or not a number converts to 0, and the instalment is left out of the
        // line.
        if (compl_.toInt() > 0)
            texto += QStringLiteral("  Parc ") + compl_;
        texto += QLatin1Char('\r');
    }
    q.finish();
    // The value shown first is the sum of the grouped titles. With titles of 100 and 50 and a
    // discount of 10 it shows 150, then the discount 10, then the boleto's stored vlpgto, which is
    // read and not calculated here.
    texto += QStringLiteral("Boleto: ") + b.nrobanco + QStringLiteral(" Vencto: ") + data(b.dtpgto) + QStringLiteral(" Valor: ")
             + valor(soma.toDouble());
    if (b.vldesc.raw() > 0)
        texto += QStringLiteral(" - Desc: ") + valor(b.vldesc.toDouble()) + QStringLiteral(" = ") + valor(b.vlpgto.toDouble());
    texto += QStringLiteral("\r\r");
    texto += u8("IMPORTANTE: Será necessário gerar novo boleto com as notas acima\r"
                "e cancelar o boleto anterior no banco, se registrado.\r\r");
    return texto + u8(kPergunta);
}

// `nrobanco` is what the user saw in the list; each path puts it in the update's condition and
// requires exactly one affected row, so a boleto renumbered or written off meanwhile raises the
// refusal.
void CancelaBoleto(db::Connection& c, qint64 nreg, const QString& nrobanco)
{
    const ErroCancelamento alterado(u8("O boleto foi alterado em outra estação. Filtre novamente."));
    db::Transaction t(c);
    const Boleto b = leBoleto(c, nreg);
    if (!b.achou)
        throw alterado;
    // A single boleto keeps its row and stays open; only its bank data and document number go.
    if (titulosDoGrupo(c, b.grupo) == 0) {
        if (c.exec(QStringLiteral("update movfin set nrobanco=null, banco=null, rem_banco=null, ndocto=null "
                                  "where nreg=? and baixa='N' and trim(nrobanco)=?"),
                   {nreg, nrobanco.trimmed()})
            != 1)
            throw alterado;
        t.commit();
        return;
    }
    // The chosen boleto first, still open with its number: its lock keeps a second
    // workstation from restoring the same titles.
    if (c.exec(QStringLiteral("update movfin set baixa='E' where nreg=? and grupo=? and baixa='N' and trim(nrobanco)=?"),
               {nreg, b.grupo, nrobanco.trimmed()})
        != 1)
        throw alterado;
    // Marks the other open rows of the group; the chosen one is already "E" and no longer matches.
    c.exec(QStringLiteral("update movfin set baixa='E' where grupo=? and baixa='N'"), {b.grupo});
    if (b.vldesc.raw() > 0) {
        // The boleto's own discount rows: its document, its customer, negative values.
        const QVariantList chave{b.ndocto, b.cliforn};
        const Currency soma = Currency::fromDouble(
            c.scalar(QStringLiteral("select coalesce(sum(valor),0) from caixa where ndocto=? and cliforn=? and valor<0"), chave)
                .toDouble());
        // The cash rows are negative and VLDESC is positive, hence the change of sign: rows of -6
        // and -4 add up to -10 and match a discount of 10. A mismatch throws before anything is
        // deleted, and the "E" marks above are undone with it.
        if ((Currency() - soma) != b.vldesc)
            throw ErroCancelamento(u8("Os lançamentos de desconto do boleto não conferem. Cancele pelo caixa."));
        c.exec(QStringLiteral("delete from caixa where ndocto=? and cliforn=? and valor<0"), chave);
    }
    // One column list serves both the insert and the select, so each value lands in the column of
    // the same name.
    const QString colunas = ColunasComunsAgrFin(c, {QStringLiteral("NREG"), QStringLiteral("GRUPO")}).join(QLatin1Char(','));
    c.exec(QStringLiteral("insert into movfin (%1) select %1 from agrfin where grupo=? order by nreg").arg(colunas), {b.grupo});
    // Only after the copy, since these rows are its source. From here on titulosDoGrupo answers 0
    // for this group.
    c.exec(QStringLiteral("delete from agrfin where grupo=?"), {b.grupo});
    t.commit();
}

} // namespace nvx::receivables
