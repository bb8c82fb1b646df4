/*
 * Saves the product row open in a dataset, together with its code, log entries, cad_ev copy and
 * stock recalculation, inside one transaction. The row's values are copied before anything is
 * changed; the save then fills in generated codes and dates, records what changed, posts and
 * commits. If any step throws, the copy goes back into the dataset and the exception continues to
 * the caller, so the user can correct and save again. The dataset must already be in insert or
 * edit state, since that state decides whether the product is new.
 */
#include "catalog/gravacaoproduto.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_estoque.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/bib/bib_sql.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <cmath>

namespace nvx::catalog {

using core::DM;
namespace db = nvx::db;

namespace {

// The values of the data fields, and putting them back.
QVariantList valores(db::Query& lv)
{
    // Fields of other kinds get an empty placeholder, so positions in the list match field
    // positions, which restaura relies on.
    QVariantList out;
    for (int i = 0; i < lv.fieldCount(); ++i)
        out << (lv.field(i).kind() == db::Field::Kind::Data ? lv.field(i).value() : QVariant());
    return out;
}

// After a failed save: the row is put back into the state the user left it in. When
// the post itself went through before the failure, the rolled-back row is read again
// (none for a new row) and the typed values go on top of it.
void restaura(db::Query& lv, bool novo, const QVariantList& antes)
{
    if (!lv.editing()) {
        lv.refresh();
        // The state matters for the next attempt: GravaProduto tells a new product from an
        // existing one by it.
        if (novo)
            lv.insert();
        else
            lv.edit();
    }
    for (int i = 0; i < lv.fieldCount() && i < antes.size(); ++i)
        if (lv.field(i).kind() == db::Field::Kind::Data)
            lv.field(i) = antes.at(i);
}

} // namespace

QString LetrasAutor(const QString& autor)
{
    // Only unaccented capitals count: "Silva, JOAO" gives "SJO", while "Eco" has a single one and
    // falls back to "AAA".
    QString letras;
    for (const QChar c : autor) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            letras += c;
    }
    return letras.size() >= 3 ? letras.left(3) : QStringLiteral("AAA");
}

QString NovoNbook(const QString& autor, QStringList& avisos)
{
    const QString l = LetrasAutor(autor);
    QString teto = l + QStringLiteral("ZZZ");
    // Looks at the highest code of these letters below the ceiling. If its last three characters
    // are not a number, as in "ABC12X", a notice is added and that code becomes the new ceiling,
    // so each pass looks strictly lower. The loop ends at a valid code or when none is left.
    for (;;) {
        const QString codigo = Bib::ConsultaTexto(
            QStringLiteral("select nbook from livros where nbook like :l and nbook < :teto order by nbook desc"),
            {QString(l + QLatin1Char('%')), teto});
        int n = 0;
        if (!codigo.isEmpty() && !Bib::TentaConverteInteiro(codigo.mid(3, 3).trimmed(), &n)) {
            avisos << u8("Encontrado produto com código inválido: ") + codigo
                          + u8("\rCadastre novamente e junte os códigos em Produtos Duplicados");
            teto = codigo;
            continue;
        }
        // The number itself is taken under the lock of the letters' counter, so two
        // workstations saving at once never get the same code.
        const QString novo = Bib::ProximoNbookLetras(l);
        // An empty answer for these letters falls back to the general numbering.
        return novo.isEmpty() ? Bib::ProximoNbook() : novo;
    }
}

void ChecaNovoISBN(db::Query& lv)
{
    const QString base = Bib::ConsultaTexto(QStringLiteral("select codigo from base"), {}).trimmed();
    // A base of "12" gives the prefix "9790012". Only codes that start with it are checked and
    // replaced; any other ISBN is left as typed.
    const QString p = QStringLiteral("979") + base.rightJustified(4, QLatin1Char('0'));
    db::Field& isbn = lv.fieldByName(QStringLiteral("ISBN1"));
    if (isbn.asString().left(7) != p)
        return;
    const auto repetido = [&] {
        return !Bib::ConsultaTexto(QStringLiteral("select nbook from livros where isbn1=:i and nbook<>:n"),
                         {isbn.asString(), lv.fieldByName(QStringLiteral("NBOOK")).asString()})
                    .isEmpty();
    };
    // The counter hands each code out once, past the highest of the series.
    while (repetido())
        isbn = Bib::ProximoCodigoBarras();
}

void AtualizaEV(db::Query& lv)
{
    auto texto = [&lv](const char* c) { return lv.fieldByName(QString::fromLatin1(c)).asString(); };
    auto campo = [&lv](const char* c) -> db::Field& { return lv.fieldByName(QString::fromLatin1(c)); };
    Bib::TentaPasso([&] {
        db::Query ev(&DM->connection());
        ev.setSql(QStringLiteral("select * from cad_ev where nbook=:nbook"));
        ev.setParam(QStringLiteral("nbook"), texto("NBOOK"));
        ev.open();
        // Only a single matching row is updated. With none or several nothing is written, and no
        // row is created.
        if (ev.recordCount() != 1)
            return;
        ev.edit();
        ev[QStringLiteral("ISBN")] = texto("ISBN1");
        ev[QStringLiteral("AUTOR")] = texto("AUTOR").isEmpty() ? texto("AUTHOR") : texto("AUTOR");
        ev[QStringLiteral("TITULO")] = texto("TITLE");
        ev[QStringLiteral("EDITORA")] = Bib::NomeEditoraEV(texto("PUBLISHER"));
        ev[QStringLiteral("ANO")] = texto("ANO");
        ev[QStringLiteral("ESTANTE")] = Bib::EstanteEspec(texto("SUBJ1"));
        // Only a null selling price falls back to the list price; a price of 0 is copied as 0.
        ev[QStringLiteral("PRECO")] = campo("SELLPR").isNull() ? campo("LIST").value() : campo("SELLPR").value();
        ev[QStringLiteral("CONSERVACAO")] = texto("CONSERVACAO");
        // Rounded to a whole number; a null weight leaves the stored one as it is.
        if (!campo("PESO").isNull())
            ev[QStringLiteral("PESO")] = std::round(campo("PESO").asFloat());
        ev[QStringLiteral("STATCD")] = texto("STATCD");
        ev[QStringLiteral("EDICAO")] = texto("EDITION");
        ev[QStringLiteral("VOLUME")] = texto("VOLUME");
        ev[QStringLiteral("BINDING")] = texto("BINDING");
        ev.post();
    });
}

ProdutoGravado GravaProduto(db::Query& lv, const GravacaoProduto& g)
{
    auto texto = [&lv](const char* c) { return lv.fieldByName(QString::fromLatin1(c)).asString(); };
    auto campo = [&lv](const char* c) -> db::Field& { return lv.fieldByName(QString::fromLatin1(c)); };
    ProdutoGravado r;
    r.novo = lv.state() == db::DataSetState::Insert;
    // Must be taken before the code, ISBN and dates are filled in, or a failed save would hand
    // generated values back to the user as if typed.
    const QVariantList antes = valores(lv);
    core::TDataHoraServidor& relogio = *core::principal().fDataHoraServidor;
    try {
        // Declared inside the try block, so it is destroyed before the handler runs and restaura
        // works after the transaction has ended.
        db::Transaction t(DM->connection());
        if (r.novo) {
            if (!texto("ISBN1").isEmpty())
                ChecaNovoISBN(lv);
            campo("DTCAD") = relogio.pegaData();
        }
        // The typed text "GERAR" asks for a new code just as the flag does. The code is read back
        // only after this, so the logs and later steps use the final one.
        if (g.gerarCodigo || texto("NBOOK") == QLatin1String("GERAR"))
            campo("NBOOK") = NovoNbook(texto("AUTHOR"), r.avisos);
        r.nbook = texto("NBOOK");
        r.status = texto("STATCD");
        if (!r.novo) {
            // The small tolerance keeps floating-point noise from being logged as a price change.
            const bool mudouPreco = std::abs(campo("SELLPR").asFloat() - g.precoAnterior) > 0.000001;
            const bool mudouStatus = r.status != g.statusAnterior;
            if (mudouPreco) {
                Bib::GravaLogUS(QStringLiteral("AltPrLv"), formatNumber(g.precoAnterior, 2), r.nbook, 0);
                Bib::AtualizaStatusMP(r.nbook, texto("PUBLISHER"), QStringLiteral("6"));
            }
            if (mudouStatus) {
                Bib::GravaLogUS(QStringLiteral("AltStLv"), g.statusAnterior, r.nbook, 0);
                Bib::AtualizaStatusMP(r.nbook, texto("PUBLISHER"), QStringLiteral("7"));
            }
            // Price and status changes are logged separately, and both can occur in one save. The
            // general entry is written only when neither changed, so every save of an existing
            // product leaves at least one.
            if (!mudouPreco && !mudouStatus) {
                Bib::GravaLogUS(QStringLiteral("AltCadLv"), QString(), r.nbook, 0);
                Bib::AtualizaStatusMP(r.nbook, texto("PUBLISHER"), QStringLiteral("7"));
            }
            AtualizaEV(lv);
            Bib::AtualizaLvMP(r.nbook, texto("ISBN1"), texto("PUBLISHER"));
        }
        campo("DTATUAL") = relogio.pegaDataHora();
        campo("CADLOCAL") = "S";
        if (r.novo)
            Bib::GravaLogUS(QStringLiteral("IncLv"), QString(), r.nbook, 0);
        r.isbn1 = texto("ISBN1");
        const QString di = texto("DI");
        lv.post();
        // Runs after the post but before the commit, so an exception here also prevents the posted
        // row from being committed.
        Bib::RecalculaEstoque(r.nbook, di);
        t.commit();
    } catch (...) {
        restaura(lv, r.novo, antes);
        throw;
    }
    return r;
}

} // namespace nvx::catalog
