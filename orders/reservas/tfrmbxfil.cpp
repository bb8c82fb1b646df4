/*
 * Finds the unsent, still open items ordered between the current branch and a chosen one, and
 * cancels those the user marks. BtnFiltrarClick turns the fields into one parameterised query and
 * hands it to ListaItensAbertos, which works with Ped, Lista and the cancel button. BtnOKClick
 * gathers the nreg of each marked row, passes them to CancelaItensPedido in a single call and
 * closes the screen. The chosen branch is always read through filial(), so the combo's item data,
 * not its text, decides what is queried.
 */
#include "orders/reservas/tfrmbxfil.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/forms/listamarcacao.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "orders/reservas/baixaitens.h"
#include "orders/reservas/componentesreservas.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nvx::orders {

using core::DM;
using core::principal;
using nvx::u8;

TFrmBxFil::TFrmBxFil(QWidget* parent) : TFrmBase(parent), Ped(&DM->connection())
{
    setObjectName(QStringLiteral("FrmBxFil"));
    setWindowTitle(QStringLiteral("Baixa/Cancelamento"));
    resize(900, 560);
    auto* v = new QVBoxLayout(this);
    LblProcesso = rotuloProcesso(this, "Cancelamento de pendências de Filiais");
    v->addWidget(LblProcesso);

    auto* g = new QGridLayout;
    g->addWidget(core::CriaRotulo(this, "Label1", "Filial:"), 0, 0);
    EdtFilial = new QComboBox(this);
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    PreencheOutrasFiliais(EdtFilial);
    g->addWidget(EdtFilial, 1, 0);
    BtnFilial = core::CriaBotao(this, "BtnFilial", "&F", 5, "Selecione a filial");
    g->addWidget(BtnFilial, 1, 1);
    LblFilial = core::CriaRotulo(this, "LblFilial", "Todas as filiais");
    g->addWidget(LblFilial, 1, 2);
    g->addWidget(core::CriaRotulo(this, "Label2", "Período"), 0, 3);
    auto* periodo = new QHBoxLayout;
    EdtInicio = new QLineEdit(this);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtData = new QLineEdit(this);
    EdtData->setObjectName(QStringLiteral("EdtData"));
    // The end date starts as the server's day, while the start date stays empty, which leaves the
    // period open at its beginning.
    EdtData->setText(formatShortDate(principal().fDataHoraServidor->pegaData()));
    periodo->addWidget(EdtInicio);
    periodo->addWidget(core::CriaRotulo(this, "Label3", "a"));
    periodo->addWidget(EdtData);
    g->addLayout(periodo, 1, 3);
    auto* origem = new QGroupBox(u8("Origem das pendências"), this);
    origem->setObjectName(QStringLiteral("Origem"));
    auto* vo = new QVBoxLayout(origem);
    DesteLocal = new QRadioButton(QStringLiteral("Deste local para Filial"), origem);
    DesteLocal->setObjectName(QStringLiteral("DesteLocal"));
    // Both radio buttons share the group box as parent, so Qt keeps exactly one checked and the
    // filter needs to test only DesteLocal.
    DesteLocal->setChecked(true);
    DaFilial = new QRadioButton(QStringLiteral("Da Filial para este local"), origem);
    DaFilial->setObjectName(QStringLiteral("DaFilial"));
    vo->addWidget(DesteLocal);
    vo->addWidget(DaFilial);
    g->addWidget(origem, 0, 4, 3, 1);
    EdtCod = caixaRotulada(this, g, "EdtCod", "Código", 5);
    EdtTit = caixaRotulada(this, g, "EdtTit", "Título", 6);
    BtnFiltrar = core::CriaBotao(this, "BtnFiltrar", "&Filtrar", 5);
    g->addWidget(BtnFiltrar, 1, 7);
    v->addLayout(g);

    // The third and fourth names are the mark field and the quantity field; the function gives a
    // row's value. Three pending copies at 20.00 weigh 60.00. The query must therefore return qtde
    // and prunit under these names.
    Lista = new core::ListaMarcacao(this, QStringLiteral("DBGrid1"), QStringLiteral("baixa"), QStringLiteral("qtde"),
                                    [](db::DataSet& ds) { return ds[QStringLiteral("qtde")].asInteger() *
                                                                 ds[QStringLiteral("prunit")].asFloat(); });
    Lista->setLegendas(QStringLiteral("&Marca todos"), QStringLiteral("&Desmarcar"));
    using C = core::ListaMarcacao::Coluna;
    using F = core::ListaMarcacao::Formato;
    Lista->setColunas({C{QStringLiteral("dtped"), QStringLiteral("Data")}, C{QStringLiteral("nped"), QStringLiteral("Pedido")},
                       C{QStringLiteral("nbook"), QStringLiteral("#Livro")}, C{QStringLiteral("author"), QStringLiteral("Autor")},
                       C{QStringLiteral("title"), u8("Título")}, C{QStringLiteral("edition"), QStringLiteral("Ed")},
                       C{QStringLiteral("fi"), QStringLiteral("Fi")}, C{QStringLiteral("qtde"), QStringLiteral("Qtde"), F::Inteiro},
                       C{QStringLiteral("baixa"), QStringLiteral("Bx")}});
    Lista->BtnMTodos->setEnabled(false);
    v->addWidget(Lista, 1);

    auto* rodape = new QHBoxLayout;
    BtnOK = core::CriaBotao(this, "BtnOK", "&Cancelar", 1);
    BtnOK->setEnabled(false);
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair", 2);
    rodape->addStretch(1);
    rodape->addWidget(BtnOK);
    rodape->addWidget(BtnSair);
    // In a dialog Qt may press an auto-default button on Enter. Turning that off leaves Enter in
    // the edits to the filter wired below.
    for (QPushButton* b : {BtnOK, BtnSair, BtnFilial, BtnFiltrar})
        b->setAutoDefault(false);
    v->addLayout(rodape);

    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnFilial, [this] { BtnFilialClick(); });
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnSair, [this] { close(); });
    // Connected after the combo was filled, so the filling does not fire EdtFilialChange and the
    // label keeps its initial text.
    connect(EdtFilial, &QComboBox::currentIndexChanged, this, [this] { EdtFilialChange(); });
    // Marking a row enables the cancel button; unmarking one does not disable it, since other rows
    // may still be marked.
    Lista->aoAlternar = [this] {
        if (Lista->marcada())
            BtnOK->setEnabled(true);
    };
    // After a click the caption names the next action, so "&Desmarcar" means the rows have just
    // been marked. The text must match the legend given to setLegendas, ampersand included.
    connect(Lista->BtnMTodos, &QPushButton::clicked, this,
            [this] { BtnOK->setEnabled(Lista->BtnMTodos->text() == QLatin1String("&Desmarcar")); });
    for (QLineEdit* e : {EdtInicio, EdtData, EdtCod, EdtTit})
        core::AoEnter(e, [this] { BtnFiltrarClick(); });
}

TFrmBxFil::~TFrmBxFil() = default;

// Empty when the selected item carries no data or nothing is selected; the callers take that as no
// branch chosen.
QString TFrmBxFil::filial() const
{
    return EdtFilial->currentData().toString();
}

void TFrmBxFil::EdtFilialChange()
{
    // Everything after the first " - " is kept, so an item reading "02 - Centro - Loja" would show
    // "Centro - Loja".
    LblFilial->setText(filial().isEmpty() ? QStringLiteral("Todas as filiais")
                                          : EdtFilial->currentText().section(QStringLiteral(" - "), 1));
}

void TFrmBxFil::BtnFilialClick()
{
    EscolheOutraFilial(this, EdtFilial, "BtnFilialClick");
}

void TFrmBxFil::BtnFiltrarClick()
{
    const QString outra = filial();
    if (outra.isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione uma filial antes de continuar"));
        return;
    }
    QDate fim;
    // Unlike the start date, the end date is mandatory: the query's upper limit is built from it.
    if (!Bib::TentaConverteData(EdtData->text(), &fim)) {
        ui::showMessage(u8("Data inválida"));
        EdtData->setFocus();
        return;
    }
    const bool deste = DesteLocal->isChecked();
    // qtde is what is still pending, with a null qtbaixa read as 0: 5 ordered and 2 in qtbaixa
    // list as 3. Null and empty baixa both count as open, and null env counts as unsent.
    QString sql = QStringLiteral(
        "select h.dtped, h.nped, h.op, h.cliforn as fi, i.nreg, i.nbook, i.qtde - coalesce(i.qtbaixa, 0) as qtde, "
        "i.prunit, i.prlista, i.baixa, l.isbn1, l.author, l.title, l.edition, l.ano, l.di, l.sellpr, l.tpprod, "
        "l.moeda, l.prcusto, l.list, l.publisher "
        "from ctrped h join pedfil i on i.nped = h.nped join livros l on l.nbook = i.nbook "
        "where h.op = :op and coalesce(i.baixa, '') = '' and (i.env is null or i.env = :enviado) "
        "and h.filial = :ordena and h.cliforn = :pedida and h.dtped < :fim");
    // h.filial holds the ordering branch and h.cliforn the one asked, so the direction only swaps
    // two values. With 01 as the current branch and 02 chosen, "Deste local" looks for filial 01
    // and cliforn 02, the other option for the reverse. An end day of 10 May becomes "before 11
    // May 00:00", which keeps an order made at 18:30 on the 10th.
    QList<QPair<QString, QVariant>> params{
        {QStringLiteral("op"), QStringLiteral("X")},
        {QStringLiteral("enviado"), false},
        {QStringLiteral("ordena"), deste ? principal().vFilial : outra},
        {QStringLiteral("pedida"), deste ? outra : principal().vFilial},
        // On or before the end day, whatever the time of the order.
        {QStringLiteral("fim"), QDateTime(fim.addDays(1), QTime(0, 0))}};
    // Adds a condition and its value together, so no placeholder is left unbound. The typed text
    // travels only as a parameter.
    const auto criterio = [&](const char* condicao, const QString& nome, const QVariant& valor) {
        sql += QLatin1String(condicao);
        params.append({nome, valor});
    };
    // A start that does not read as a date is left out.
    if (QDate inicio; Bib::TentaConverteData(EdtInicio->text(), &inicio))
        criterio(" and h.dtped >= :inicio", QStringLiteral("inicio"), QDateTime(inicio, QTime(0, 0)));
    // More than 6 characters are taken as an ISBN, fewer as the product number: "12345" goes to
    // i.nbook. The two ISBN calls belong together, as the first opens the parenthesis that the
    // second closes; without it the "or" would escape the other conditions.
    if (const QString cod = EdtCod->text().trimmed(); cod.size() > 6) {
        criterio(" and (l.isbn1 = :isbn", QStringLiteral("isbn"), cod);
        criterio(" or l.isbn1 = :outra)", QStringLiteral("outra"), Bib::OutraFormaISBN(cod));
    } else if (!cod.isEmpty()) {
        criterio(" and i.nbook = :nbook", QStringLiteral("nbook"), cod);
    }
    if (const QString tit = EdtTit->text().trimmed(); !tit.isEmpty())
        criterio(" and l.title like :tit", QStringLiteral("tit"), QString(tit + QLatin1Char('%')));
    sql += QStringLiteral(" order by h.dtped, h.nped, i.nreg");
    ListaItensAbertos(this, Ped, sql, params, *Lista, BtnOK);
}

void TFrmBxFil::BtnOKClick()
{
    // The rows are walked with the grid detached, and the cursor goes back to the first row before
    // it is attached again. Only the nreg values leave the list.
    db::MemDataSet& l = Lista->Lista;
    QList<qint64> nregs;
    if (l.active()) {
        l.disableControls();
        for (l.first(); !l.eof(); l.next())
            if (Lista->marcada())
                nregs << l[QStringLiteral("nreg")].value().toLongLong();
        l.first();
        l.enableControls();
    }
    // Declared outside the block so that the Ampulheta ends before the message is shown. Items
    // already closed elsewhere are reported, and the screen still closes.
    ResultadoBaixa r;
    {
        core::Ampulheta ampulheta;
        // A failure raises to the application's handler: nothing kept, the screen and its marks stay.
        r = CancelaItensPedido(DM->connection(), TipoBaixa::Filial, nregs);
    }
    if (!r.jaBaixados.isEmpty())
        ui::showMessage(u8("Itens já baixados em outra estação: ") + r.jaBaixados.join(QStringLiteral(", ")));
    l.close();
    close();
}

} // namespace nvx::orders
