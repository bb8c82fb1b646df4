/*
 * Replaces one product by another through two searches and a confirmation. BtnPesqClick leaves the
 * product to remove on the current row of DM->PesqLv, BtnPesqNovoClick leaves the new one on
 * DM->LV, and BtnOKClick goes on to SubstituiProduto only when both hold a row. Those shared
 * datasets are the selection itself, so other code must not reopen them while the dialog is up.
 * The caller sets vCF, vNbook and the visibility of GridExcluido before showing the dialog,
 * because formShow arranges the screen from them.
 */
#include "sales/tfrmsubstlv.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/substituiproduto.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace nvx::sales {

using core::DM;

namespace {

// Puts the label at y and the edit 16 pixels below it, so one field takes 38 pixels of height.
// Both belong to pai, which deletes them.
QLineEdit* campo(QWidget* pai, const char* nome, const char* rotulo, int x, int y, int largura)
{
    core::CriaRotulo(pai, "", rotulo)->setGeometry(x, y, largura, 16);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setGeometry(x, y + 16, largura, 22);
    return e;
}

// The other form of a typed ISBN or EAN: the ISBN-10 of a 13-character code, else
// the EAN-13 of "978" and the code; empty when the code is not made of digits.
QString outraForma(const QString& codigo)
{
    // From 9780306406157, mid(3, 9) takes 030640615: the prefix goes, and so does the check digit,
    // which is worked out differently in the two forms. Text that is not digits raises
    // invalid_argument, caught here so that the search can still run on the code as typed.
    try {
        return codigo.size() == 13 ? Bib::FormataISBN10(codigo.mid(3, 9)) : Bib::FormataEAN13(QStringLiteral("978") + codigo);
    } catch (const std::invalid_argument&) {
        return QString();
    }
}

// The ISBN and price columns are passed by name, so one line format serves both products. The
// price is shown as stored, in Brazilian notation: 1234.5 appears as 1.234,50.
QString dados(db::DataSet& d, const char* isbn, const char* valor)
{
    return QStringLiteral("ISBN: %1  Ed: %2  Ano: %3  Valor: %4")
        .arg(d[QString::fromLatin1(isbn)].asString().trimmed(), d[QStringLiteral("edition")].asString().trimmed(),
             d[QStringLiteral("ano")].asString().trimmed(),
             QLocale(QLocale::Portuguese, QLocale::Brazil).toString(d[QString::fromLatin1(valor)].asFloat(), 'f', 2));
}

} // namespace

TFrmSubstLv::TFrmSubstLv(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmSubstLv"));
    setWindowTitle(QStringLiteral("Substituição de ítem pedido"));
    resize(620, 420);
    // Closed so that a product left from an earlier use cannot pass for the new one in BtnOKClick.
    DM->LV.close();

    LblExcluido = core::CriaRotulo(this, "LblExcluido", "Produto que será EXCLUÍDO");
    LblExcluido->setGeometry(8, 4, 300, 16);
    LblExcluido->hide();
    GrpExcluido = new QGroupBox(QStringLiteral("Código que será EXCLUÍDO"), this);
    GrpExcluido->setObjectName(QStringLiteral("GrpExcluido"));
    GrpExcluido->setGeometry(8, 8, 600, 110);
    EdtCod = campo(GrpExcluido, "EdtCod", "Código", 8, 18, 110);
    EdtAutor = campo(GrpExcluido, "EdtAutor", "Autor:", 126, 18, 160);
    EdtTit = campo(GrpExcluido, "EdtTit", "Título:", 294, 18, 220);
    auto* pesq = core::CriaBotao(GrpExcluido, "BtnPesq", "&Pesquisar");
    pesq->setGeometry(520, 34, 72, 22);
    Liga(pesq, [this] { BtnPesqClick(); });
    // An exception must not travel out through Qt's event handling, so the direct connections that
    // run a search or the substitution wrap the call in core::Protegido.
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        connect(e, &QLineEdit::returnPressed, this, [this] { core::Protegido([this] { BtnPesqClick(); }); });
    LblDadosExcluido = core::CriaRotulo(GrpExcluido, "LblDadosExcluido");
    LblDadosExcluido->setGeometry(8, 70, 580, 16);

    GridExcluido = new QTableView(this);
    GridExcluido->setObjectName(QStringLiteral("GridExcluido"));
    GridExcluido->setGeometry(8, 24, 600, 94);
    auto* m = new db::DataSetModel(&DM->AxReserva, GridExcluido);
    m->setColumns({QStringLiteral("NPED"), QStringLiteral("nbook"), QStringLiteral("title"), QStringLiteral("qtde"),
                   QStringLiteral("prunit")});
    GridExcluido->setModel(m);
    // The grid covers the same area as GrpExcluido and starts hidden. A caller that shows it
    // selects the pending-items mode, and this hidden state is the only flag for that mode, tested
    // by formShow and BtnOKClick.
    GridExcluido->hide();
    connect(GridExcluido, &QTableView::clicked, this,
            [](const QModelIndex& i) { DM->AxReserva.setRecNo(i.row() + 1); });
    connect(GridExcluido, &QTableView::doubleClicked, this, [this] { core::Protegido([this] { BtnOKClick(); }); });

    GrpIncluido = new QGroupBox(QStringLiteral("Produto que será INCLUÍDO"), this);
    GrpIncluido->setObjectName(QStringLiteral("GrpIncluido"));
    GrpIncluido->setGeometry(8, 126, 600, 110);
    Edit2 = campo(GrpIncluido, "Edit2", "Código", 8, 18, 110);
    BtnPesqNovo = core::CriaBotao(GrpIncluido, "BtnPesqNovo", "&Buscar");
    BtnPesqNovo->setGeometry(126, 34, 72, 22);
    Liga(BtnPesqNovo, [this] { BtnPesqNovoClick(); });
    connect(Edit2, &QLineEdit::returnPressed, this, [this] { core::Protegido([this] { BtnPesqNovoClick(); }); });
    LblDadosIncluido = core::CriaRotulo(GrpIncluido, "LblDadosIncluido");
    LblDadosIncluido->setGeometry(8, 66, 580, 16);
    LblValor = core::CriaRotulo(GrpIncluido, "LblValor");
    LblValor->setGeometry(8, 86, 200, 16);

    auto* preco = new QGroupBox(QStringLiteral("Preço"), this);
    preco->setObjectName(QStringLiteral("RgPreco"));
    preco->setGeometry(8, 244, 600, 50);
    RbManter = new QRadioButton(QStringLiteral("Manter preço original"), preco);
    RbManter->setObjectName(QStringLiteral("RbManter"));
    RbManter->setGeometry(8, 20, 250, 20);
    RbManter->setChecked(true);
    RbNovo = new QRadioButton(QStringLiteral("Utilizar preço do novo produto"), preco);
    RbNovo->setObjectName(QStringLiteral("RbNovo"));
    RbNovo->setGeometry(270, 20, 250, 20);

    BtnOK = core::CriaBotao(this, "BtnOK", "OK");
    BtnOK->setGeometry(8, 304, 75, 25);
    Liga(BtnOK, [this] { BtnOKClick(); });
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "Cancelar");
    BtnCancelar->setGeometry(90, 304, 75, 25);
    Liga(BtnCancelar, [this] { setModalResult(ui::mrCancel); });
}

// Arranges the screen for what the caller has set. The new product is searched for first, because
// BtnPesqNovoClick moves the focus, and the focus must end on the product still to be chosen.
void TFrmSubstLv::formShow()
{
    if (!vNbook.isEmpty()) {
        Edit2->setText(vNbook);
        BtnPesqNovoClick();
        Edit2->setEnabled(false);
        BtnPesqNovo->setEnabled(false);
    }
    // isHidden() tells whether the grid itself was hidden, even while the dialog is not yet on
    // screen; isVisible() would also depend on the parent.
    if (!GridExcluido->isHidden()) {
        LblExcluido->show();
        GrpExcluido->hide();
        RbNovo->setChecked(true);
        // Disabling the group box locks both radio buttons, so RbNovo stays chosen.
        RbNovo->parentWidget()->setEnabled(false);
        GridExcluido->setFocus();
    } else {
        EdtCod->setFocus();
    }
}

// Builds one query from the filled fields. A code takes precedence over author and title, which
// are combined when both are given. A single match is taken directly, several go to the picker,
// and the chosen row stays current in DM->PesqLv.
void TFrmSubstLv::BtnPesqClick()
{
    const QString cod = EdtCod->text().trimmed();
    const QString autor = EdtAutor->text().trimmed();
    const QString tit = EdtTit->text().trimmed();
    // Without this test an empty form would bring in every product, or every open item of the
    // party.
    if (cod.isEmpty() && autor.isEmpty() && tit.isEmpty())
        return;
    // The distinct is needed because a product may stand in several open orders of the party and
    // should be listed once. Under SODISP the stock column is net of reservations: 10 available
    // and 4 reserved show 6, under the same name disp.
    const QString colunas =
        QStringLiteral("select distinct lv.nbook, lv.isbn1, lv.author, lv.title, lv.publisher, lv.edition, lv.ano, "
                       "lv.statcd, ")
        + (Bib::FlagEmpresa("SODISP") ? QStringLiteral("(e.disp - e.reserva) as disp, ")
                                                      : QStringLiteral("e.disp, "))
        + QStringLiteral("lv.list, lv.sellpr, lv.desccli, lv.di, lv.tpprod, lv.ativo, lv.prcusto, lv.disc, lv.moeda ");
    QString sql = vCF.isEmpty()
                      ? colunas + QStringLiteral("from livros lv ")
                      : colunas + QStringLiteral("from pedfor p join ctrped c on c.nped = p.nped "
                                                 "join livros lv on lv.nbook = p.nbook ");
    // The branch is tested in the join, not in the where, so a product without a stock row there
    // still appears. The (1=1) lets each later condition begin with "and".
    sql += QStringLiteral("left join estoque e on e.nbook = lv.nbook and e.filial = :filial where (1=1) ");
    if (!vCF.isEmpty())
        sql += QStringLiteral("and c.cliforn = :cf and c.op = 'P' and c.env = 'E' and p.baixa is null ");
    QVariantMap params{{QStringLiteral("filial"), core::principal().vFilial}, {QStringLiteral("cf"), vCF}};
    // More than six characters are taken as an ISBN or EAN and searched in both forms; six or
    // fewer are a book code.
    if (cod.size() > 6) {
        sql += QStringLiteral("and (lv.isbn1 = :cod or lv.isbn1 = :outra) ");
        params.insert(QStringLiteral("cod"), cod);
        params.insert(QStringLiteral("outra"), outraForma(cod));
    } else if (!cod.isEmpty()) {
        sql += vCF.isEmpty() ? QStringLiteral("and lv.nbook = :cod ") : QStringLiteral("and p.nbook = :cod ");
        params.insert(QStringLiteral("cod"), cod);
    } else {
        if (!autor.isEmpty()) {
            // The author column must begin with the text, while autor may hold it anywhere: Silva
            // is searched as Silva% in the first and %Silva% in the second.
            sql += QStringLiteral("and (lv.author like :autor or lv.autor like :autor2) ");
            params.insert(QStringLiteral("autor"), QString(autor + QLatin1Char('%')));
            params.insert(QStringLiteral("autor2"), QString(QLatin1Char('%') + autor + QLatin1Char('%')));
        }
        if (!tit.isEmpty()) {
            sql += QStringLiteral("and lv.title like :titulo ");
            params.insert(QStringLiteral("titulo"), QString(tit + QLatin1Char('%')));
        }
    }
    sql += QStringLiteral("order by lv.title");
    db::Query& p = DM->PesqLv;
    p.close();
    p.setSql(sql);
    // Only the parameters that this statement names are set, since cf, for one, is absent when
    // there is no party. The keys of params are in lower case, hence toLower().
    for (const QString& n : p.paramNames())
        p.setParam(n, params.value(n.toLower()));
    {
        core::Ampulheta ampulheta;
        p.open();
    }
    if (p.isEmpty()) {
        // Closing the empty result makes BtnOKClick refuse to go on until a product has been
        // found.
        p.close();
        ui::showMessage(QStringLiteral("Não foram encontrados ítens com estes critérios!"));
        return;
    }
    if (p.recordCount() > 1) {
        const QVariantMap e = core::escolheEmTela({QStringLiteral("TfrmPesqTit"), {}}, this, QStringLiteral("BtnPesqClick"));
        if (e.isEmpty())
            return;
        // The picker returns a code, so the row is located again: the fields below and the
        // confirmation both read the current row.
        p.locate(QStringLiteral("nbook"), e.value(QStringLiteral("nbook")));
    }
    EdtCod->setText(p[QStringLiteral("nbook")].asString().trimmed());
    EdtAutor->setText(p[QStringLiteral("author")].asString().trimmed());
    EdtTit->setText(p[QStringLiteral("title")].asString().trimmed());
    LblDadosExcluido->setText(dados(p, "isbn1", "sellpr"));
}

// Needs DM->LV open on a row; both callers have checked this before they ask for the price.
double TFrmSubstLv::precoNovo() const
{
    db::Query& lv = DM->LV;
    return Bib::ConverteMoeda(lv[QStringLiteral("moeda")].asString(), lv[QStringLiteral("sellpr")].asFloat());
}

void TFrmSubstLv::BtnPesqNovoClick()
{
    const QString cod = Edit2->text().trimmed();
    if (cod.isEmpty())
        return;
    db::Query& lv = DM->LV;
    // The set is closed and opened again so that the new code takes effect. A code that is not
    // found leaves it closed, and BtnOKClick then does nothing.
    lv.close();
    lv.setParam(QStringLiteral("vnbook"), cod);
    lv.open();
    if (lv.isEmpty()) {
        lv.close();
        ui::showMessage(QStringLiteral("Código não encontrado!"));
        Edit2->setFocus();
        return;
    }
    LblDadosIncluido->setText(lv[QStringLiteral("author")].asString().trimmed() + QStringLiteral(" - ")
                              + lv[QStringLiteral("title")].asString().trimmed() + QStringLiteral("  ")
                              + dados(lv, "isbn1", "sellpr"));
    // The line above shows the price in the product's own currency; this label shows it in reais,
    // the amount that is used when RbNovo is chosen.
    LblValor->setText(QStringLiteral("Valor: ")
                      + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(precoNovo(), 'f', 2));
    BtnOK->setFocus();
}

void TFrmSubstLv::BtnOKClick()
{
    // In the pending-items mode the row supplies only a product code. It goes through BtnPesqClick
    // as if it had been typed, so PesqLv is filled in the same way in both modes.
    if (!GridExcluido->isHidden() && DM->AxReserva.active() && !DM->AxReserva.isEmpty()) {
        EdtCod->setText(DM->AxReserva[QStringLiteral("nbook")].asString().trimmed());
        EdtAutor->clear();
        EdtTit->clear();
        BtnPesqClick();
    }
    db::Query& p = DM->PesqLv;
    db::Query& lv = DM->LV;
    // Both searches must have left a row; otherwise the click has no effect.
    if (!p.active() || p.isEmpty() || !lv.active() || lv.isEmpty())
        return;
    if (!ui::confirm(QStringLiteral("Você irá substituir: ") + p[QStringLiteral("title")].asString().trimmed()
                         + QStringLiteral("\rPor: ") + lv[QStringLiteral("title")].asString().trimmed()
                         + QStringLiteral("\rConfirma a operação?"),
                     QStringLiteral("Atenção")))
        return;
    {
        // The block ends the wait cursor before the message box appears.
        core::Ampulheta ampulheta;
        // With RbManter no price is passed at all, which is different from passing a price of 0.
        // If the call raises an exception, the success message and the OK result are both skipped
        // and the dialog stays open.
        SubstituiProduto(DM->connection(), EdtCod->text().trimmed(), lv[QStringLiteral("nbook")].asString().trimmed(),
                         RbNovo->isChecked() ? std::optional<double>(precoNovo()) : std::nullopt);
    }
    ui::showMessage(QStringLiteral("Operação efetuada com sucesso!"));
    setModalResult(ui::mrOk);
}

} // namespace nvx::sales
