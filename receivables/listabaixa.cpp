/*
 * Keeps the in-memory list behind the write-off screens, from its columns to the grid that edits
 * it. Titles are copied in one by one, the user or the interest dialog fills in the amounts, and
 * the check run before posting refuses bad amounts and works out the total. The list must be
 * created before titles are appended. The grid sits on a proxy that narrows editing to chosen
 * columns, while the data set model below it stays editable as a whole.
 */
#include "receivables/listabaixa.h"
#include "core/forms/componentes.h"
#include "core/bib/bib_formato.h"
#include "core/sistema/tdm.h"
#include "platform/base/abort.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"
#include "receivables/tfrmjuros.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/memdataset.h"

#include <QIdentityProxyModel>
#include <QSqlQuery>
#include <QTableView>

namespace nvx::receivables {

namespace {

// The grid's model with editing kept to the chosen columns.
class ColunasEditaveis : public QIdentityProxyModel {
public:
    // The proxy belongs to `pai`, while `fonte` is only referenced and must outlive it. Column
    // numbers are the same on both sides because an identity proxy maps them one to one.
    ColunasEditaveis(db::DataSetModel* fonte, QSet<int> colunas, QObject* pai)
        : QIdentityProxyModel(pai), colunas_(std::move(colunas))
    {
        setSourceModel(fonte);
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        Qt::ItemFlags f = QIdentityProxyModel::flags(i);
        // Editing is only ever taken away here: a column in the set is still read-only when the
        // source model says so.
        if (!colunas_.contains(i.column()))
            f &= ~Qt::ItemIsEditable;
        return f;
    }

private:
    QSet<int> colunas_;
};

} // namespace

QString TextoValor(Currency v)
{
    return Bib::FormataNumero("###,##0.00", v.toDouble());
}

Currency ValorDoCampo(db::DataSet& lista, const char* campo)
{
    return lista[QString::fromLatin1(campo)].asCurrency();
}

void CriaListaBaixa(db::MemDataSet& l)
{
    using db::FieldType;
    // Clearing first lets the same data set be declared again without doubling its columns.
    l.clearFields();
    const struct {
        const char* nome;
        FieldType tipo;
        int tamanho;
    } campos[] = {
        {"NREG", FieldType::Integer, 0},     {"NPED", FieldType::Integer, 0},     {"FILIAL", FieldType::String, 3},
        {"TIPO", FieldType::String, 2},      {"NF", FieldType::Integer, 0},       {"SERIE", FieldType::String, 3},
        {"NDOCTO", FieldType::String, 16},   {"DTVENCTO", FieldType::Date, 0},    {"VALOR", FieldType::Currency, 0},
        {"VALORPG", FieldType::Currency, 0}, {"JUROS", FieldType::Currency, 0},   {"MULTA", FieldType::Currency, 0},
        {"TOTAL", FieldType::Currency, 0},   {"DESCR", FieldType::String, 70},    {"VENDEDOR", FieldType::String, 10},
        {"COMISSAO", FieldType::Float, 0},   {"DESC_P_UNICA", FieldType::Currency, 0},
    };
    for (const auto& c : campos)
        l.addField(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
    l.createDataSet();
}

// The fields of `titulo` are read before the append, or through a reference to it during the
// filling, so `titulo` and `lista` must be different data sets. VALORPG, JUROS, MULTA and TOTAL
// are not set here.
void AcrescentaTitulo(db::DataSet& lista, db::DataSet& titulo, bool semBancoPeloPedido, bool nfPeloPedido)
{
    const auto s = [&titulo](const char* c) -> db::Field& { return titulo[QString::fromLatin1(c)]; };
    const QString nrobanco = s("NROBANCO").asString().trimmed();
    const int nped = s("NPED").asInteger();
    const int nf = s("NF").asInteger();
    const bool unica = s("NOMINAL").asString().trimmed() == QLatin1String("UNICA");
    lista.append();
    lista[QStringLiteral("NREG")] = s("NREG").asInteger();
    lista[QStringLiteral("NPED")] = nped;
    lista[QStringLiteral("FILIAL")] = s("FILIAL").asString();
    lista[QStringLiteral("TIPO")] = s("FPG").asString();
    // With `nfPeloPedido`, a title of order 45 and invoice 0 shows 45 in NF; without it the 0
    // stays.
    lista[QStringLiteral("NF")] = nf == 0 && nfPeloPedido ? nped : nf;
    lista[QStringLiteral("SERIE")] = s("SERIE").asString();
    // A bank number wins over both alternatives. With none, order 45 and document 777 give 45 when
    // `semBancoPeloPedido` is set and 777 otherwise.
    lista[QStringLiteral("NDOCTO")] = !nrobanco.isEmpty() ? nrobanco
        : semBancoPeloPedido                              ? QString::number(nped)
                                                          : s("NDOCTO").asString().trimmed();
    lista[QStringLiteral("DTVENCTO")] = s("DTPGTO").asDate();
    lista[QStringLiteral("VALOR")] = s("VLPGTO").asCurrency();
    lista[QStringLiteral("DESCR")] = s("DESCRICAO").asString();
    lista[QStringLiteral("VENDEDOR")] = s("VENDEDOR").asString();
    lista[QStringLiteral("COMISSAO")] = s("COMISSAO").asFloat();
    // Only a single-payment title carries its discount into the list; the others get zero.
    lista[QStringLiteral("DESC_P_UNICA")] = unica ? s("VLDESC").asCurrency() : Currency();
    lista.post();
}

// Replaces whatever beforeInsert handler the list had, also when `recusa` is false. The handler
// does not tell who inserts, so it must be lifted while the screen fills the list.
void RecusaInsercao(db::DataSet& lista, bool recusa)
{
    lista.beforeInsert = nullptr;
    if (recusa)
        lista.beforeInsert = [](db::DataSet&) { throw Abort(); };
}

void ConfereLinhaBaixa(db::DataSet& ds)
{
    const Currency pg = ds[QStringLiteral("VALORPG")].asCurrency();
    // Only a positive principal is compared with the title's value; a zero or negative one goes on
    // to the check of the total.
    if (positivo(pg) && pg > ds[QStringLiteral("VALOR")].asCurrency()) {
        ui::error(u8("O valor baixado não pode ser maior que o devido"));
        throw Abort();
    }
    // MULTA is subtracted: a principal of 100.00 with JUROS 5.00 and MULTA 2.00 gives 103.00. A
    // total of exactly zero is accepted.
    const Currency total = pg + ds[QStringLiteral("JUROS")].asCurrency() - ds[QStringLiteral("MULTA")].asCurrency();
    if (total.raw() < 0) {
        ui::error(u8("O valor final não pode ser negativo"));
        throw Abort();
    }
    ds[QStringLiteral("TOTAL")] = total;
}

void JurosDaLinha(QWidget* pai, db::DataSet& lista)
{
    if (lista.isEmpty())
        return;
    double juros = 0, multa = 0;
    {
        // Only the first row by code and branch is used; with no settings row both rates stay 0
        // and the dialog still opens.
        QSqlQuery& q = core::DM->connection().select(QStringLiteral("select juros, multa from configbol order by codigo, filial"));
        if (q.next()) {
            juros = q.value(0).toDouble();
            multa = q.value(1).toDouble();
        }
        // Releases the result before the modal dialog starts its own event loop.
        q.finish();
    }
    TFrmJuros f(pai);
    f.Prepara(lista[QStringLiteral("DTVENCTO")].asDate(), lista[QStringLiteral("VALOR")].asCurrency(), QDate::currentDate(),
              juros, multa);
    if (f.showModal() != ui::mrOk)
        return;
    // The row goes into edit only after OK, so cancelling the dialog leaves it untouched.
    lista.edit();
    lista[QStringLiteral("VALORPG")] = f.Valor();
    // The fine is added to JUROS because the list's MULTA column is subtracted from the total.
    // Interest 3.00 and fine 2.00 are stored as 5.00.
    lista[QStringLiteral("JUROS")] = f.Juros + f.Multa;
    lista.post();
}

QTableView* CriaGradeBaixa(QWidget* pai, db::DataSet* lista, const QStringList& campos, const QStringList& titulos,
                           const QSet<QString>& editaveis)
{
    QTableView* grade = core::CriaGradeLista(pai, lista, campos, titulos);
    // A grid on another kind of model is returned as it came, without the column filter or the
    // edit triggers.
    auto* fonte = dynamic_cast<db::DataSetModel*>(grade->model());
    if (!fonte)
        return grade;
    // The source has to allow editing first, since the proxy can only remove it.
    fonte->setEditable(true);
    QSet<int> colunas;
    // The position in `campos` serves as the grid's column number, so the grid must show the
    // fields in that same order.
    for (int i = 0; i < campos.size(); ++i)
        if (editaveis.contains(campos[i]))
            colunas.insert(i);
    // The grid's model is the proxy from here on; a later cast of model() to DataSetModel fails.
    // The grid owns the proxy.
    grade->setModel(new ColunasEditaveis(fonte, colunas, grade));
    grade->setSelectionBehavior(QAbstractItemView::SelectItems);
    grade->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
    return grade;
}

} // namespace nvx::receivables
