/*
 * Builds and drives the supplier history screen: book movements, amounts still to pay and
 * outstanding order items, each on its own tab. A supplier code has to be accepted first, then
 * BtnFiltrarClick loads the queries, the totals and the code kept for printing. Product and
 * consignment filters work on the rows already loaded through aplicaFiltro, without querying the
 * payables or orders again. Limpar closes the queries when another supplier is recognised, so rows
 * of the previous one don't stay on screen. Printing builds a report from the tab in front, using
 * the same queries and totals the screen shows.
 */
#include "parties/tfrmfichaff.h"

#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "parties/componentesficha.h"
#include "parties/tfrmrelficha.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::parties {

using core::DM;

TFrmFichaFF::TFrmFichaFF(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmFichaFF"));
    setWindowTitle(QStringLiteral("Histórico/Ficha de Fornecedor"));
    resize(780, 540);
    for (db::Query* q : {&FichaLv, &MovFin, &TPagar, &Ped, &TPed})
        q->setConnection(&DM->connection());
    criaComponentes();
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    // Livros is the one tab shown at the start. The other two stay hidden until BtnFiltrarClick
    // finds rows for them.
    PG->setCurrentWidget(Livros);
    PG->setTabVisible(PG->indexOf(APagar), false);
    PG->setTabVisible(PG->indexOf(Pedidos), false);
}

// Builds the widgets first and connects them last, because the handlers use edits, labels and
// buttons from different tabs. The grids bind to queries that are still closed at this point.
void TFrmFichaFF::criaComponentes()
{
    auto* corpo = new QWidget(this);
    auto* lay = new QVBoxLayout(corpo);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Fornec:"), corpo));
    DBCF = new QLineEdit(corpo);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    core::Maiusculas(DBCF);
    topo->addWidget(DBCF);
    BtnCF = core::CriaBotao(corpo, "BtnCF", "&F", 0, "Selecione o fornecedor");
    topo->addWidget(BtnCF);
    LblCF = core::CriaRotulo(corpo, "LblCF");
    topo->addWidget(LblCF, 1);
    EdtInicio = DataInicialFicha(corpo, topo);
    BtnFiltrar = core::CriaBotao(corpo, "BtnFiltrar", "Fil&trar");
    topo->addWidget(BtnFiltrar);
    lay->addLayout(topo);
    PG = new QTabWidget(corpo);
    PG->setObjectName(QStringLiteral("PG"));
    lay->addWidget(PG, 1);
    const auto aba = [this](const char* nome, const char* titulo) { return AbaFicha(PG, nome, titulo); };
    Livros = aba("Livros", "&Livros");
    APagar = aba("APagar", "A Pagar");
    Pedidos = aba("Pedidos", "Pedidos");
    // Adds a right-aligned row of value labels under a grid and stores each label through the
    // given member pointer. The two lists run in parallel: nomes needs at least one entry per
    // item, in the same order, as the iterator isn't checked. A null title adds no caption, so a
    // money value sits right beside its quantity, as LblConsig does after LblqtConsig.
    const auto rodape = [](QWidget* pai, QVBoxLayout* l, std::initializer_list<std::pair<const char*, QLabel**>> itens,
                           std::initializer_list<const char*> nomes) {
        auto* r = new QHBoxLayout;
        r->addStretch();
        auto nome = nomes.begin();
        for (auto [titulo, lbl] : itens) {
            if (titulo)
                r->addWidget(new QLabel(QString::fromUtf8(titulo), pai));
            *lbl = core::CriaRotulo(pai, *nome++, "0");
            r->addWidget(*lbl);
        }
        l->addLayout(r);
    };
    {
        auto* l = new QVBoxLayout(Livros);
        auto* busca = new QHBoxLayout;
        for (auto [e, nome] : {std::pair{&EdtCod, "EdtCod"}, std::pair{&EdtAutor, "EdtAutor"}, std::pair{&EdtTit, "EdtTit"}}) {
            *e = new QLineEdit(Livros);
            (*e)->setObjectName(QString::fromLatin1(nome));
            busca->addWidget(*e);
        }
        BtnPesq = core::CriaBotao(Livros, "BtnPesq", "&Pesquisar");
        BtnFiltrarLv = core::CriaBotao(Livros, "BtnFiltrarLv", "Filt&rar", 0, "Filtra os lançamentos");
        FiltraCsg = core::CriaBotao(Livros, "FiltraCsg", "Consignados", 0, "Filtra Livros consignados");
        FiltraCsg->setCheckable(true);
        // Stays disabled until a load returns a consigned quantity above zero.
        FiltraCsg->setEnabled(false);
        for (QPushButton* b : {BtnPesq, BtnFiltrarLv, FiltraCsg})
            busca->addWidget(b);
        l->addLayout(busca);
        GrdLv = GradeFicha(Livros, "GrdLv", FichaLv,
                           {"DATA", "NBOOK", "NOME", "NPED", "NF", "OP", "QTDE", "QTBAIXA", "USUARIO"},
                           {"Data", "#Livro", u8("Autor/Título/Edição"), "Pedido", "N.Fiscal", u8("Operação"), "Qtde",
                            "Baixa", "Operador"});
        l->addWidget(GrdLv, 1);
        rodape(Livros, l, {{"Consignado:", &LblqtConsig}, {nullptr, &LblConsig}, {"Compras:", &lblqtCompras},
                           {nullptr, &LblCompras}},
               {"LblqtConsig", "LblConsig", "lblqtCompras", "LblCompras"});
    }
    {
        auto* l = new QVBoxLayout(APagar);
        GrdPagar = GradeFicha(APagar, "GrdPagar", MovFin, {"DTPGTO", "NPED", "NF", "DESCRICAO", "FPG", "VLPGTO"},
                              {"Vencto", "Pedido", "N.Fiscal", u8("Descrição"), "Pg", "Valor"});
        l->addWidget(GrdPagar, 1);
        rodape(APagar, l, {{"Saldo:", &LblTPagar}}, {"LblTPagar"});
    }
    {
        auto* l = new QVBoxLayout(Pedidos);
        GrdPed = GradeFicha(Pedidos, "GrdPed", Ped, {"DTPED", "NPED", "NBOOK", "TITLE", "QTDE", "USUARIO"},
                            {"Data", "Pedido", "#Livro", u8("Título"), "Qtde", "Operador"});
        l->addWidget(GrdPed, 1);
        rodape(Pedidos, l, {{"Total:", &LblQtPed}, {nullptr, &LblTPed}}, {"LblQtPed", "LblTPed"});
    }
    // The cast is unchecked, so it relies on the base form having a QVBoxLayout. Index 1 puts the
    // body after the base form's first item, and the stretch gives it the spare height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, corpo, 1);

    Liga(BtnCF, [this] {
        const QVariantMap e = core::escolheEmTela(
            {QStringLiteral("TFrmForn"), {{QString(), QStringLiteral("AbIncluir"), false}}}, this,
            QStringLiteral("BtnCFClick"));
        // An empty map means nothing was chosen, so the current supplier stays as it was.
        if (e.isEmpty())
            return;
        // Setting the text fires textChanged below, which may call Limpar and move the focus to
        // BtnFiltrar. That is why setFocus on DBCF comes last.
        DBCF->setText(e.value(QStringLiteral("CODIGO")).toString());
        LblCF->setText(e.value(QStringLiteral("NOME")).toString());
        DBCF->setFocus();
    });
    connect(DBCF, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The size test comes first so that short text costs no lookup on each keystroke: "12345"
        // is skipped, "123456" is looked up. A shorter code is looked up with Enter instead, which
        // doesn't call Limpar.
        if (t.trimmed().size() > 5 && Bib::AbreCliforn(QStringLiteral("F"), t.trimmed())) {
            LblCF->setText(DM->CF[QStringLiteral("NOME")].asString());
            Limpar();
        }
    });
    connect(DBCF, &QLineEdit::returnPressed, this, [this] {
        if (Bib::AbreCliforn(QStringLiteral("F"), DBCF->text().trimmed()))
            BtnFiltrar->setFocus();
    });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnPesq, [this] {
        if (PesquisaProdutoFicha(EdtCod, EdtAutor, EdtTit, this))
            BtnFiltrarLv->setFocus();
        else
            EdtCod->setFocus();
    });
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        connect(e, &QLineEdit::returnPressed, this, [this] { BtnPesq->click(); });
    Liga(BtnFiltrarLv, [this] { BtnFiltrarLvClick(); });
    Liga(FiltraCsg, [this] { FiltraCsgClick(); });
}

void TFrmFichaFF::Limpar()
{
    // Closing the queries empties the grids. The totals and the code go with them, since both
    // describe the rows just dropped.
    for (db::Query* q : {&FichaLv, &MovFin, &TPagar, &Ped, &TPed})
        q->close();
    totais = {};
    codigo_.clear();
    mostraTotais();
    // These three labels take their values from TPagar and TPed, so mostraTotais doesn't reset
    // them.
    LblTPagar->setText(QStringLiteral("0,00"));
    LblQtPed->setText(QStringLiteral("0"));
    LblTPed->setText(QStringLiteral("0,00"));
    BtnFiltrar->setFocus();
}

void TFrmFichaFF::mostraTotais()
{
    LblqtConsig->setText(formatMoney(totais.qtConsig, 0));
    lblqtCompras->setText(formatMoney(totais.qtCompras, 0));
    LblConsig->setText(formatMoney(totais.consig));
    LblCompras->setText(formatMoney(totais.compras));
}

// Loads everything for the code in DBCF from the chosen start date; that date limits only the book
// movements, not the payables or orders.
void TFrmFichaFF::BtnFiltrarClick()
{
    core::Ampulheta ampulheta;
    const QString codigo = DBCF->text().trimmed();
    // Kept apart from the edit because the text can change after the load. The report then still
    // names the supplier whose rows are shown.
    codigo_ = codigo;
    db::Connection& conn = DM->connection();
    totais = CarregaProdutosFF(conn, codigo, EdtInicio->date(), FichaLv);
    // The new rows arrive unfiltered, so the toggle, the caption that marks an active product
    // filter and the QTBAIXA column return to their unfiltered state.
    FiltraCsg->setChecked(false);
    BtnFiltrarLv->setText(QStringLiteral("Filt&rar"));
    GrdLv->setColumnHidden(7, true);

    // Shared by the list and the sum, so the total always covers the same rows as the grid. Change
    // the condition here, not in one of the statements.
    const QString condPagar = QStringLiteral("from MOVFIN where CLIFORN = :cod and BAIXA = 'N' and TIPO = 'F'");
    MovFin.setSql(QStringLiteral("select * ") + condPagar + QStringLiteral(" order by DTPGTO"));
    MovFin.setParam(QStringLiteral("cod"), codigo);
    MovFin.open();
    TPagar.setSql(QStringLiteral("select sum(VLPGTO) as TOTAL ") + condPagar);
    TPagar.setParam(QStringLiteral("cod"), codigo);
    TPagar.open();
    LblTPagar->setText(formatMoney(TPagar[QStringLiteral("TOTAL")].asFloat()));

    // Also shared by list and sum. The joins are inner, so an item without its LIVROS row is left
    // out of both.
    const QString condPed = QStringLiteral(
        "from CTRPED h join PEDFOR i on i.NPED = h.NPED join LIVROS l on l.NBOOK = i.NBOOK "
        "where h.CLIFORN = :cod and (i.BAIXA is null or i.BAIXA = '')");
    // QTDE here is what is still to come, not what was ordered: 10 ordered with QTBAIXA 3 gives 7.
    // The coalesce matters because a null QTBAIXA would make the whole subtraction null.
    Ped.setSql(QStringLiteral("select h.DTPED, h.NPED, h.USUARIO, i.NBOOK, l.TITLE, i.QTDE - coalesce(i.QTBAIXA, 0) "
                              "as QTDE, i.PRUNIT ") +
               condPed + QStringLiteral(" order by h.DTPED, h.NPED, i.NREG"));
    Ped.setParam(QStringLiteral("cod"), codigo);
    Ped.open();
    // Values the outstanding part only: 7 pending at a PRUNIT of 20 add 140.
    TPed.setSql(QStringLiteral("select sum(i.QTDE - coalesce(i.QTBAIXA, 0)) as QTDE, "
                               "sum((i.QTDE - coalesce(i.QTBAIXA, 0)) * i.PRUNIT) as VALOR ") +
                condPed);
    TPed.setParam(QStringLiteral("cod"), codigo);
    TPed.open();
    LblQtPed->setText(formatMoney(TPed[QStringLiteral("QTDE")].asInteger(), 0));
    LblTPed->setText(formatMoney(TPed[QStringLiteral("VALOR")].asFloat()));

    mostraTotais();
    // Rechecked on every load, so a tab shown for one supplier disappears for the next if it has
    // no rows.
    PG->setTabVisible(PG->indexOf(APagar), !MovFin.isEmpty());
    PG->setTabVisible(PG->indexOf(Pedidos), !Ped.isEmpty());
    FiltraCsg->setEnabled(totais.qtConsig > 0);
}

// Combines both filters from the current state of the widgets, so callers must set EdtCod and
// FiltraCsg before calling it. Column 7 is QTBAIXA, shown only in the consigned view.
void TFrmFichaFF::aplicaFiltro()
{
    const bool vista = FiltraCsg->isChecked();
    FiltraProdutosFicha(FichaLv, EdtCod->text().trimmed(), vista ? QStringLiteral("Consig") : QString());
    GrdLv->setColumnHidden(7, !vista);
}

void TFrmFichaFF::BtnFiltrarLvClick()
{
    if (DBCF->text().trimmed().isEmpty()) {
        ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Selecione e filtre o fornecedor antes de continuar"),
                         ui::Icon::Warning);
        DBCF->setFocus();
        return;
    }
    if (!preenchida()) {
        ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Filtre o fornecedor antes de continuar"),
                         ui::Icon::Warning);
        BtnFiltrar->setFocus();
        return;
    }
    // Unchecked before aplicaFiltro reads it, so the product filter starts from all operations.
    FiltraCsg->setChecked(false);
    // The caption is the state of this toggle: "Filt&rar" means no product filter is on. The
    // literal must match, ampersand included, the one set in criaComponentes, in BtnFiltrarClick
    // and in the branch below.
    if (BtnFiltrarLv->text() == QLatin1String("Filt&rar")) {
        if (EdtCod->text().trimmed().isEmpty())
            return;
        // Saved so that removing the filter can restore the supplier's totals without loading
        // again.
        totaisSalvos = totais;
        totais = {};
        BtnFiltrarLv->setText(QStringLiteral("&Limpar"));
        BtnFiltrarLv->setToolTip(QStringLiteral("Retira o filtro aplicado"));
        aplicaFiltro();
        for (FichaLv.first(); !FichaLv.eof(); FichaLv.next()) {
            const QString nome = FichaLv[QStringLiteral("OP")].asString();
            // Counts the open part of each movement: QTDE 10 with QTBAIXA 4 adds 6. Operations
            // with other prefixes count in neither total.
            const int aberta = FichaLv[QStringLiteral("QTDE")].asInteger() - FichaLv[QStringLiteral("QTBAIXA")].asInteger();
            if (nome.startsWith(QLatin1String("Consig")))
                totais.qtConsig += aberta;
            else if (nome.startsWith(QLatin1String("Compra")))
                totais.qtCompras += aberta;
        }
        // The loop adds up quantities only, so the money labels are hidden while the filter is on.
        LblConsig->setVisible(false);
        LblCompras->setVisible(false);
    } else {
        BtnFiltrarLv->setText(QStringLiteral("Filt&rar"));
        BtnFiltrarLv->setToolTip(QStringLiteral("Filtra os lançamentos"));
        // Cleared before aplicaFiltro, which reads EdtCod again; otherwise the same product would
        // be filtered once more.
        for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
            e->clear();
        aplicaFiltro();
        totais = totaisSalvos;
        LblConsig->setVisible(true);
        LblCompras->setVisible(true);
    }
    mostraTotais();
}

void TFrmFichaFF::FiltraCsgClick()
{
    if (!preenchida()) {
        // The click has already toggled the button, so it is put back when there is nothing to
        // filter.
        FiltraCsg->setChecked(false);
        return;
    }
    aplicaFiltro();
}

// Returns a new report owned by the caller, or null when there is nothing to print.
std::unique_ptr<TFrmRelFicha> TFrmFichaFF::CriaRelatorio()
{
    if (!preenchida() || (FichaLv.isEmpty() && Ped.isEmpty()))
        return nullptr;
    // Must run before cabecalho is called, as its lambdas read the supplier's fields from
    // DM->Fornec.
    Bib::AchaFornecedor(codigo_);
    const auto c = [](const char* col) { return DM->Fornec[QString::fromLatin1(col)].asString().trimmed(); };
    const auto cabecalho = [&](const QString& rotulo) {
        return QStringList{rotulo + c("CODIGO") + QStringLiteral(" - ") + c("NOME"),
                           u8("Endereço: ") + c("ENDERECO") + QStringLiteral(" - ") + c("CIDADE") +
                               QStringLiteral(" - ") + c("ESTADO") + QStringLiteral(" - ") + c("CEP"),
                           QStringLiteral("Contato: ") + c("TELCOM") + QStringLiteral(" ") + c("CONTATO")};
    };
    using C = TFrmRelFicha::Coluna;
    std::unique_ptr<TFrmRelFicha> r;
    QWidget* aba = PG->currentWidget();
    if (aba == Livros) {
        r = std::make_unique<TFrmRelFicha>(QStringLiteral("FrmRFichaFF"),
                                           FiltraCsg->isChecked() ? QStringLiteral("Ficha de Fornecedor - Produtos Consignados")
                                                                  : QStringLiteral("Ficha de Fornecedor - Livros"),
                                           FichaLv, this);
        r->Cabecalho(cabecalho(QStringLiteral("Nome: ")));
        // The two numbers after each field are start and width, with a gap of 2 between columns:
        // 58 + 46 + 2 puts the title at 106. Widening one column means moving all those after it,
        // here and in the two layouts below.
        r->Colunas({C{"Data", "DATA", 0, 56, -1, "dd/MM/yy"}, C{"#Livro", "NBOOK", 58, 46},
                    C{"Autor/Título/Edição", "NOME", 106, 330}, C{"Ped/NF", "NF", 438, 60}, C{"Operação", "OP", 500, 76},
                    C{"Qtde", "QTDE", 578, 40}, C{"Operador", "USUARIO", 620, 98}});
        r->Resumo({QStringLiteral("Consignados: %1  %2").arg(formatMoney(totais.qtConsig, 0), formatMoney(totais.consig)),
                   QStringLiteral("Compras: %1  %2").arg(formatMoney(totais.qtCompras, 0), formatMoney(totais.compras))});
    } else if (aba == APagar) {
        r = std::make_unique<TFrmRelFicha>(QStringLiteral("FrmRFichaPg"),
                                           QStringLiteral("Ficha de Fornecedor - Contas a Pagar"), MovFin, this);
        r->Cabecalho(cabecalho(QStringLiteral("Nome: ")));
        r->Colunas({C{"DtVencto", "DTPGTO", 0, 60, -1, "dd/MM/yy"}, C{"Pedido", "NPED", 62, 60}, C{"NFiscal", "NF", 124, 60},
                    C{"Descrição", "DESCRICAO", 186, 330}, C{"Pg", "FPG", 518, 30}, C{"Valor", "VLPGTO", 550, 90, 2}});
        // Reads the row TPagar still holds from the last load, so the printed total equals the one
        // on screen.
        r->Resumo({QStringLiteral("Total a Pagar: ") + formatMoney(TPagar[QStringLiteral("TOTAL")].asFloat())});
    } else if (aba == Pedidos) {
        r = std::make_unique<TFrmRelFicha>(QStringLiteral("FrmRFichaPF"), QStringLiteral("Ficha de Fornecedor - Livros Pedidos"),
                                           Ped, this);
        r->Cabecalho(cabecalho(QStringLiteral("Cliente: ")));
        r->Colunas({C{"Data", "DTPED", 0, 56, -1, "dd/MM/yy"}, C{"Pedido", "NPED", 58, 60}, C{"#Livro", "NBOOK", 120, 46},
                    C{"Autor/Título/Edição", "TITLE", 168, 380}, C{"Qtde", "QTDE", 550, 40}, C{"Operador", "USUARIO", 592, 120}});
        r->Resumo({QStringLiteral("Livros Pedidos %1  %2")
                       .arg(formatMoney(TPed[QStringLiteral("QTDE")].asInteger(), 0),
                            formatMoney(TPed[QStringLiteral("VALOR")].asFloat()))});
    }
    return r;
}

void TFrmFichaFF::BtnVisClick(QObject* Sender)
{
    // The report is passed as a callable, not built here. The flag is true only when BtnVis was
    // pressed; BtnImp arrives through the constructor's connection and gives false.
    ImprimeFicha([this] { return CriaRelatorio(); }, Sender == BtnVis);
}

} // namespace nvx::parties
