/*
 * Runs a branch's label screen: brings orders into the list, marks them, obtains tracking codes,
 * prints labels and groups them into posting lists. The state lives in the etiquetas table, mainly
 * in st: 0 unmarked, 1 marked, 3 printed or numbered by hand, 9 refused for a posting list.
 * Handlers change the table and then reread it through abreLista. formShow has to run first, since
 * it creates correios_ and sets the dates the queries start from. Posting lists take rows still at
 * 1 that have a label, so they come after BtnObterClick and before printing, unless the rows are
 * marked again.
 */
#include "shipping/correios/tfrmetiquetas.h"

#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "shipping/correios/listaetiquetas.h"
#include "shipping/correios/numeracaoetiquetas.h"
#include "shipping/correios/tfrmcorreios.h"
#include "shipping/correios/tfrmetiqcorreios.h"
#include "shipping/correios/tfrmetiqcorreios2.h"
#include "shipping/correios/tfrmplpcorreios.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::correios {

using nvx::core::DM;

namespace {

// Both model names have to match the configured vModEtiq exactly, apart from spaces around it;
// BtnImpClick picks the report form by them.
const char* const kModelo1 = "Correios/B2W - 10x15cm";
const char* const kModelo2 = "Correios/B2W - 10x15cm - 2 Colunas";
const char* const kIdPlp = "102031";
// Upper limit for one posting list, tested in BtnVisClick: 15 labels go through, and 16 are
// refused as a whole, not split into two lists.
constexpr int kMaximoPlp = 15;

// The order is shared with the titles given to setColumns and with the column index in
// DBGrid1TitleClick, and the names go into the "order by" of abreLista. A column added or moved
// here has to be changed in the titles too.
const QStringList kColunas{QStringLiteral("VIS_ST"),  QStringLiteral("NPED"),    QStringLiteral("NF"),
                           QStringLiteral("NOME"),    QStringLiteral("SERVICO"), QStringLiteral("ETIQUETA"),
                           QStringLiteral("PLP"),     QStringLiteral("DTATUAL"), QStringLiteral("NSITE"),
                           QStringLiteral("VLPED")};

// The list with the row's status drawn as a picture in "St".
class ModeloEtiquetas : public db::DataSetModel {
public:
    using DataSetModel::DataSetModel;
    // Column 0 shows an icon for st 1, 3 or 9 and nothing for other values. Its number is read
    // through the base class, because this override blanks the display and edit roles to keep the
    // digit from appearing beside the icon. Other columns and roles go through unchanged.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.column() == 0) {
            if (role == Qt::DecorationRole) {
                switch (DataSetModel::data(index, Qt::EditRole).toInt()) {
                case 1:
                    return QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
                case 3:
                    return QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton);
                case 9:
                    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
                default:
                    return {};
                }
            }
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return {};
        }
        return DataSetModel::data(index, role);
    }
};

// Midnight at the start of the day, so that "dtatual >= ?" takes in rows from any hour of that
// first day.
QVariant inicioDoDia(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

} // namespace

TFrmEtiquetas::TFrmEtiquetas(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmEtiquetas"));
    setWindowTitle(QStringLiteral("Etiquetas"));
    resize(960, 600);

    auto* corpo = new QWidget(this);
    auto* raiz = new QVBoxLayout(corpo);
    auto* g = new QGridLayout;
    raiz->addLayout(g);
    g->addWidget(core::CriaRotulo(corpo, "LbServico", "Serviço:"), 0, 0);
    CbServico = new QComboBox(corpo);
    CbServico->setObjectName(QStringLiteral("CbServico"));
    g->addWidget(CbServico, 0, 1);
    g->addWidget(core::CriaRotulo(corpo, "LbInicio", "Início:"), 0, 2);
    EdInicio = new QLineEdit(corpo);
    EdInicio->setObjectName(QStringLiteral("EdInicio"));
    // Two digits each for day, month and year, the same shape as the "dd/MM/yy" text formShow puts
    // in.
    EdInicio->setInputMask(QStringLiteral("99/99/99;_"));
    g->addWidget(EdInicio, 0, 3);
    BtnFiltrar = core::CriaBotao(corpo, "BtnFiltrar", "Filtrar");
    g->addWidget(BtnFiltrar, 0, 4);
    BtnContrato = core::CriaBotao(corpo, "BtnContrato", "Contrato");
    g->addWidget(BtnContrato, 0, 5);
    LblQtde = core::CriaRotulo(corpo, "LblQtde", "Qtde: 0");
    g->addWidget(LblQtde, 0, 6);
    g->setColumnStretch(7, 1);

    DBGrid1 = new QTableView(corpo);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Duplo clique para marcar/desmarcar"));
    // The grid shows DM->Etiquetas itself and not a copy, so its current record is the row the
    // handlers act on.
    auto* modelo = new ModeloEtiquetas(&DM->Etiquetas, DBGrid1);
    modelo->setColumns(kColunas, {QStringLiteral("St"), QStringLiteral("Pedido"), QStringLiteral("NF"),
                                  QStringLiteral("Nome"), u8("Serviço"), QStringLiteral("Etiqueta"),
                                  QStringLiteral("PLP"), QStringLiteral("Data"), QStringLiteral("Site"),
                                  QStringLiteral("Valor")});
    DBGrid1->setModel(modelo);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    core::LarguraColunas(DBGrid1);
    raiz->addWidget(DBGrid1, 1);

    auto* botoes = new QHBoxLayout;
    BtnObter = core::CriaBotao(corpo, "BtnObter", "Obter", 0, "Obter os códigos de rastreamento dos Correios");
    BtnManual = core::CriaBotao(corpo, "BtnManual", "Etq &Manual");
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "Limpar");
    BtnExcluir = core::CriaBotao(corpo, "BtnExcluir", "Excluir");
    BtnTodos = core::CriaBotao(corpo, "BtnTodos", "Todos");
    BtnPLP = core::CriaBotao(corpo, "BtnPLP", "Listagem");
    for (QPushButton* b : {BtnObter, BtnManual, BtnLimpar, BtnExcluir, BtnTodos, BtnPLP})
        botoes->addWidget(b);
    botoes->addStretch();
    raiz->addLayout(botoes);
    // The cast relies on the base form having a QVBoxLayout; this body goes in at position 1 and
    // takes the spare height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, corpo, 1);

    // BtnImp and BtnVis come from the base form and are given this screen's meaning: printing the
    // labels and creating the posting list.
    BtnImp->setText(QStringLiteral("Etiquetas"));
    BtnImp->setToolTip(QStringLiteral("Imprimir as etiquetas marcadas"));
    BtnVis->setText(QStringLiteral("PLP"));
    BtnVis->setToolTip(QStringLiteral("Gerar a Packing List das etiquetas marcadas"));

    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnContrato, [this] { BtnContratoClick(); });
    Liga(BtnObter, [this] { BtnObterClick(); });
    Liga(BtnManual, [this] { BtnManualClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnExcluir, [this] { BtnExcluirClick(); });
    Liga(BtnTodos, [this] { BtnTodosClick(); });
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnPLP, [this] { BtnPLPClick(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // View rows count from 0 and records from 1, so row 4 is record 5. The record has to be
        // moved before DBGrid1DblClick, which works on the current one.
        DM->Etiquetas.setRecNo(i.row() + 1);
        DBGrid1DblClick();
    });
    connect(DBGrid1, &QTableView::clicked, this, [](const QModelIndex& i) { DM->Etiquetas.setRecNo(i.row() + 1); });
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });
    // DM->Etiquetas is reached through the global DM, so a filter left on by earlier use would
    // hide rows here.
    DM->Etiquetas.setFiltered(false);
}

// Defined where TFrmCorreios is a complete type, as std::unique_ptr needs in order to destroy
// correios_.
TFrmEtiquetas::~TFrmEtiquetas() = default;

// Starts from yesterday by the server's clock, not the workstation's. The three dates are made
// equal, so the closing BtnFiltrarClick opens the list without a second scan; the first scan is
// the explicit IncluiEtiquetas call, which has to come after the dates are set.
void TFrmEtiquetas::formShow()
{
    const QString filial = core::principal().vFilial;
    correios_ = std::make_unique<TFrmCorreios>(this);
    correios_->Configura(filial);
    preencheServicos();
    CbServico->setCurrentIndex(0);
    const QDate ontem = core::principal().fDataHoraServidor->pegaData().addDays(-1);
    EdInicio->setText(ontem.toString(QStringLiteral("dd/MM/yy")));
    inicio_ = inicioScan_ = inicioAnterior_ = ontem;
    qtMarcada_ = 0;
    IncluiEtiquetas();
    BtnFiltrarClick();
}

// After this correios_ is null and temContrato refuses, until formShow creates the contract form
// again.
void TFrmEtiquetas::formClose()
{
    DM->Etiquetas.close();
    correios_.reset();
}

// Gives the warning itself, so callers just return on false. A true answer also means correios_ is
// not null, which the handlers rely on when they go on to use it.
bool TFrmEtiquetas::temContrato()
{
    if (correios_ && correios_->temContrato())
        return true;
    nvx::ui::warning(QStringLiteral("Configure o Contrato com os Correios para continuar"));
    return false;
}

void TFrmEtiquetas::IncluiEtiquetas()
{
    QString recusa;
    {
        // The inner block ends the Ampulheta before a message box opens.
        core::Ampulheta ampulheta;
        // Qualified because the member function of the same name hides the free one; unqualified,
        // the call would look up the member. A non-empty answer is the text to show.
        recusa = nvx::correios::IncluiEtiquetas(DM->connection(), core::principal().vFilial, inicioScan_,
                                                inicioAnterior_);
    }
    if (!recusa.isEmpty())
        nvx::ui::warning(recusa);
}

void TFrmEtiquetas::BtnFiltrarClick()
{
    QDate inicio;
    if (!Bib::TentaConverteData(EdInicio->text(), &inicio) || inicio.year() < 1900) {
        nvx::ui::warning(u8("Data inválida"));
        EdInicio->setFocus();
        return;
    }
    inicio_ = inicio;
    // Orders are scanned again when the date goes back past the earliest one scanned; a later date
    // just narrows the list. With a scan from the 14th, asking for the 10th sets inicioAnterior_
    // to the 14th and inicioScan_ to the 10th, and asking for the 12th afterwards scans nothing.
    if (inicio < inicioScan_) {
        inicioAnterior_ = inicioScan_;
        inicioScan_ = inicio;
        IncluiEtiquetas();
    }
    abreLista();
    // Recounted from the table, since the scan or another workstation may have changed the marks
    // behind qtMarcada_.
    qtMarcada_ = nvx::correios::QtdeMarcada(DM->connection(), core::principal().vFilial, 1, inicioScan_);
    mostraQtde();
}

void TFrmEtiquetas::abreLista()
{
    core::Ampulheta ampulheta;
    db::Query& q = DM->Etiquetas;
    // The position is kept by record number, not by order: record 12 becomes record 8 if 8 rows
    // remain. A closed or empty list starts at 1.
    const int atual = q.active() && !q.isEmpty() ? q.recNo() : 1;
    q.close();
    const bool todos = CbServico->currentIndex() <= 0;
    // vis_st repeats st under the name of the grid's first column. ordem_ is joined to the text
    // because a parameter cannot stand for a column name; DBGrid1TitleClick sets it from kColunas.
    // The final nped settles the order of rows that tie.
    q.setSql(QStringLiteral("select etiquetas.*, st as vis_st from etiquetas where filial = :filial and dtatual >= :inicio")
             + (todos ? QString() : QStringLiteral(" and servico = :servico")) + QStringLiteral(" order by ") + ordem_
             + QStringLiteral(", nped"));
    q.setParam(QStringLiteral("filial"), core::principal().vFilial);
    q.setParam(QStringLiteral("inicio"), inicioDoDia(inicio_));
    if (!todos)
        q.setParam(QStringLiteral("servico"), CbServico->currentText());
    q.open();
    if (!q.isEmpty())
        q.setRecNo(std::min(atual, q.recordCount()));
    core::LarguraColunas(DBGrid1);
}

void TFrmEtiquetas::mostraQtde()
{
    LblQtde->setText(QStringLiteral("Qtde: ") + QString::number(qtMarcada_));
}

// 0 stands for a closed or empty list, and the row handlers take it as nothing to do.
int TFrmEtiquetas::npedAtual() const
{
    db::Query& q = DM->Etiquetas;
    return q.active() && !q.isEmpty() ? q[QStringLiteral("NPED")].asInteger() : 0;
}

// condicao is SQL that follows the two fixed conditions and may end in an "order by". Its
// placeholders come after those of branch and date, so valores is appended in the same order. Rows
// before inicio_ are left out, as in the list.
QList<int> TFrmEtiquetas::linhas(const QString& condicao, const QVariantList& valores) const
{
    QList<int> r;
    QSqlQuery& q = DM->connection().select(
        QStringLiteral("select nped from etiquetas where filial = ? and dtatual >= ? and ") + condicao,
        QVariantList{core::principal().vFilial, inicioDoDia(inicio_)} + valores);
    while (q.next())
        r << q.value(0).toInt();
    q.finish();
    return r;
}

// Turns 1 into 0 and any other state into 1, so a printed (3) or refused (9) row can be marked
// again for another try. The count moves by one without a new query.
void TFrmEtiquetas::DBGrid1DblClick()
{
    const int nped = npedAtual();
    if (nped == 0)
        return;
    const bool marcada = DM->Etiquetas[QStringLiteral("ST")].asInteger() == 1;
    marcaSituacao(DM->connection(), {nped}, marcada ? 0 : 1);
    qtMarcada_ += marcada ? -1 : 1;
    mostraQtde();
    abreLista();
}

void TFrmEtiquetas::DBGrid1TitleClick(int coluna)
{
    // Column 0 is the status picture and does not sort; an index outside kColunas is ignored.
    // Column 3, for example, sorts by "nome".
    if (coluna <= 0 || coluna >= kColunas.size())
        return;
    ordem_ = kColunas.at(coluna).toLower();
    abreLista();
}

void TFrmEtiquetas::BtnTodosClick()
{
    // The listed rows not printed nor set aside, as they stand now (another
    // workstation may have printed some since the list was read).
    const bool todos = CbServico->currentIndex() <= 0;
    QVariantList valores{core::principal().vFilial, inicioDoDia(inicio_)};
    if (!todos)
        valores << CbServico->currentText();
    // The condition takes null, 0 and 1 and leaves 3 and 9 as they are. The count comes from the
    // result of the update, not from the rows on screen.
    qtMarcada_ = DM->connection().exec(
        QStringLiteral("update etiquetas set st = 1 where filial = ? and dtatual >= ? and coalesce(st, 0) < 3")
            + (todos ? QString() : QStringLiteral(" and servico = ?")),
        valores);
    mostraQtde();
    abreLista();
}

void TFrmEtiquetas::BtnContratoClick()
{
    if (!correios_)
        return;
    correios_->showModal();
    // The services as the contract now has them.
    const QString atual = CbServico->currentText();
    preencheServicos();
    const int i = CbServico->findText(atual);
    CbServico->setCurrentIndex(i < 0 ? 0 : i);
}

void TFrmEtiquetas::preencheServicos()
{
    CbServico->clear();
    // Has to stay the first item: other methods take index 0 to mean no filter by service.
    CbServico->addItem(QStringLiteral("Todos"));
    for (const QString& s : servicosDoContrato(DM->connection(), contratoDaFilial(DM->connection(), core::principal().vFilial)))
        CbServico->addItem(s);
}

// Goes through the contract's services whatever CbServico shows. Rows that already have a label
// are left out, so a second click asks for the ones that failed or were marked since and does not
// number a row twice.
void TFrmEtiquetas::BtnObterClick()
{
    if (!temContrato())
        return;
    db::Connection& c = DM->connection();
    const QString filial = core::principal().vFilial;
    const DadosContrato contrato = correios_->Contrato();
    // One group per service of the contract with its marked rows still without a label.
    const QStringList servicos = servicosDoContrato(c, contrato.contrato);
    for (const QString& servico : servicos) {
        const QList<int> npeds = linhas(QStringLiteral("st = 1 and coalesce(etiqueta, '') = '' and servico = ? "
                                                       "order by nped"),
                                        {servico});
        if (npeds.isEmpty())
            continue;
        Numeracao n;
        {
            core::Ampulheta ampulheta;
            // MODIC takes its numbers from numeraModico, without a call to the service through
            // correios_, and needs the contract's modico to be filled.
            if (servico == QLatin1String("MODIC")) {
                if (contrato.modico.isEmpty())
                    n.mensagem = u8("Serviço Registro Módico não configurado no sistema");
                else
                    n = numeraModico(c, filial, npeds);
            } else {
                const QString id = c.scalar(QStringLiteral("select id from serv_correios where contrato = ? and servico = ?"),
                                            {contrato.contrato, servico})
                                       .toString()
                                       .trimmed();
                // Without an id in serv_correios the service is not called and the message takes
                // the place of its answer. Anything other than "OK" is an error text; the quantity
                // asked for is the number of rows in the group.
                const QString r = id.isEmpty() ? u8("Serviço ") + servico + u8(" não configurado no sistema")
                                               : correios_->ObterEtiquetas(id, QString::number(npeds.size()));
                if (r != QLatin1String("OK")) {
                    n.mensagem = r;
                } else {
                    // The answer is left in NvCEP1, which belongs to correios_: its first and last
                    // entries are the ends of the range shared out among npeds. It has to be used
                    // before the next service in the loop makes its own request.
                    TNvCEPServicos& faixa = correios_->NvCEP1.Servicos();
                    n = numeraFaixa(c, faixa[0].Codigo, faixa[faixa.Count() - 1].Codigo, npeds);
                }
            }
        }
        // A failed group leaves its rows without labels; the next service goes on.
        if (!n.mensagem.isEmpty())
            nvx::ui::error(n.mensagem, QStringLiteral("Correios"));
    }
    abreLista();
    DM->Etiquetas.first();
}

void TFrmEtiquetas::BtnManualClick()
{
    const int nped = npedAtual();
    if (nped == 0)
        return;
    QString codigo;
    if (!nvx::ui::ui().inputText(u8("Inclusão de Código de Rastreamento"), QStringLiteral("Cod Etiqueta:"), codigo))
        return;
    // Spaces around the code are dropped and its letters made capitals; a cancelled or blank entry
    // changes nothing.
    codigo = codigo.trimmed().toUpper();
    if (codigo.isEmpty())
        return;
    // st 3 puts the row on the same footing as a printed one: BtnTodosClick passes it over, and it
    // is not printed unless marked again.
    DM->connection().exec(QStringLiteral("update etiquetas set etiqueta = ?, st = 3 where nped = ?"), {codigo, nped});
    abreLista();
}

void TFrmEtiquetas::BtnLimparClick()
{
    const int nped = npedAtual();
    if (nped == 0)
        return;
    // Label, posting list and state are cleared together. Once marked, the row again meets the
    // conditions of BtnObterClick, which looks for an empty label, and later those of BtnVisClick,
    // which looks for an empty plp.
    DM->connection().exec(QStringLiteral("update etiquetas set etiqueta = null, plp = null, st = 0 where nped = ?"), {nped});
    abreLista();
}

void TFrmEtiquetas::BtnExcluirClick()
{
    const int nped = npedAtual();
    if (nped == 0)
        return;
    const QString pergunta = QStringLiteral("Pedido ") + QString::number(nped) + QLatin1Char(' ')
        + DM->Etiquetas[QStringLiteral("NOME")].asString().trimmed() + QLatin1Char('\r')
        + QStringLiteral("Excluir este pedido da lista?") + QLatin1Char('\r')
        + u8("(Será re-incluido enquanto estiver disponível do MarketPlace)");
    if (!nvx::ui::confirm(pergunta, u8("Exclusão")))
        return;
    DM->connection().exec(QStringLiteral("delete from etiquetas where nped = ?"), {nped});
    abreLista();
}

void TFrmEtiquetas::BtnImpClick()
{
    // The checks go from cheapest to dearest, and each has its own message: nothing marked, a
    // model of another family, a "Correios" model this screen cannot print, and no contract.
    if (qtMarcada_ == 0) {
        nvx::ui::warning(QStringLiteral("Marque as etiquetas para imprimir"));
        return;
    }
    const QString modelo = core::principal().vModEtiq.trimmed();
    if (!modelo.startsWith(QLatin1String("Correios"))) {
        nvx::ui::warning(u8("Configure o modelo de etiquetas no sistema de gestão"));
        return;
    }
    if (modelo != u8(kModelo1) && modelo != u8(kModelo2)) {
        nvx::ui::warning(QStringLiteral("Modelo de etiqueta sem impressão nesta tela: ") + modelo);
        return;
    }
    if (!temContrato())
        return;
    const DadosContrato contrato = correios_->Contrato();
    // A separate query, so the report moves through its own rows and not through the grid's. It
    // takes the marked rows of all services from inicio_ on, whatever CbServico shows. Declared
    // before r, it is destroyed after the report that reads it.
    db::Query marcadas(&DM->connection());
    marcadas.setSql(QStringLiteral("select * from etiquetas where filial = :filial and dtatual >= :inicio and st = 1 "
                                   "order by servico, nped"));
    marcadas.setParam(QStringLiteral("filial"), core::principal().vFilial);
    marcadas.setParam(QStringLiteral("inicio"), inicioDoDia(inicio_));
    marcadas.open();
    // The order numbers are kept from the rows handed to the report, so the update after printing
    // covers those and not rows marked by someone else in the meantime.
    QList<int> npeds;
    for (marcadas.first(); !marcadas.eof(); marcadas.next())
        npeds << marcadas[QStringLiteral("NPED")].asInteger();
    marcadas.first();
    std::unique_ptr<TFrmEtiqCorreiosBase> r;
    if (modelo == u8(kModelo1))
        r = std::make_unique<TFrmEtiqCorreios>(marcadas);
    else
        r = std::make_unique<TFrmEtiqCorreios2>(marcadas);
    // Has to come before Imprime: the report reads these three fields as it encodes and draws the
    // labels, not when it is built.
    r->Cartao = contrato.cartao;
    r->Contrato = contrato.contrato;
    r->Sufixo = contrato.sufixo;
    bool impressas;
    {
        core::Ampulheta ampulheta;
        impressas = r->Imprime();
    }
    // Only labels the printer took count as printed.
    if (!impressas) {
        // The rows stay at 1, so the same labels can be sent again once the printer is ready.
        nvx::ui::error(u8("A impressora não aceitou as etiquetas: ") + r->QR.printError());
        return;
    }
    marcaSituacao(DM->connection(), npeds, 3, 1);
    qtMarcada_ = 0;
    mostraQtde();
    abreLista();
}

void TFrmEtiquetas::BtnVisClick(QObject*)
{
    const bool todos = CbServico->currentIndex() <= 0;
    const QString servico = CbServico->currentText();
    if (!todos && servico == QLatin1String("MODIC")) {
        nvx::ui::warning(u8("Registro Módico não gera PLP"));
        return;
    }
    if (!temContrato())
        return;
    QList<LinhaPlp> plp;
    QSqlQuery& q = DM->connection().select(
        QStringLiteral("select nped, nf, entrega, nome, cliforn, etiqueta, servico from etiquetas where filial = ? "
                       "and dtatual >= ? and st = 1 and coalesce(etiqueta, '') <> '' and coalesce(plp, '') = '' and ")
            + (todos ? QStringLiteral("servico <> 'MODIC'") : QStringLiteral("servico = ?"))
            + QStringLiteral(" order by servico, nped"),
        todos ? QVariantList{core::principal().vFilial, inicioDoDia(inicio_)}
              : QVariantList{core::principal().vFilial, inicioDoDia(inicio_), servico});
    while (q.next())
        plp.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString().trimmed(),
                    q.value(4).toString().trimmed(), q.value(5).toString().trimmed(), q.value(6).toString().trimmed()});
    q.finish();
    if (plp.isEmpty()) {
        nvx::ui::warning(QStringLiteral("Marque as etiquetas para agrupar numa Packing List"));
        return;
    }
    if (plp.size() > kMaximoPlp) {
        nvx::ui::warning(u8("Qtde máxima de etiquetas por PLP: %1").arg(kMaximoPlp));
        return;
    }
    ObterPLPCorreios(plp);
    abreLista();
    DM->Etiquetas.first();
}

// Prepares the objects of the posting list, sets aside the rows refused, asks the service for the
// list and stores its answer. The steps are split so that each Ampulheta ends before a question or
// message appears.
void TFrmEtiquetas::ObterPLPCorreios(const QList<LinhaPlp>& linhas)
{
    db::Connection& c = DM->connection();
    ObjetosPlp objetos;
    {
        core::Ampulheta ampulheta;
        objetos = nvx::correios::ObterPLPCorreios(c, correios_->Contrato().contrato, linhas);
        // Refused rows go to 9 before the question below, so they stay set aside even if the
        // operator then gives up the list.
        marcaSituacao(c, objetos.recusados, 9);
    }
    const QString caption = QStringLiteral("Correios - Criação de PLP");
    if (objetos.npeds.isEmpty()) {
        nvx::ui::warning(objetos.problemas + QStringLiteral("Todas as etiquetas foram excluidas da lista e os\r")
                             + u8("pesos/dimensões precisam ser corrigidos."),
                         caption);
        return;
    }
    // Asked just when some rows were refused and some remain: with 10 marked and 2 refused, the
    // operator decides whether to go on with 8. Without refusals the request goes straight out.
    if (!objetos.recusados.isEmpty()
        && !nvx::ui::confirm(objetos.problemas + QStringLiteral("Estas etiquetas foram excluidas da lista e os\r")
                                 + u8("pesos/dimensões precisam ser corrigidos.") + QStringLiteral("\r\r")
                                 + QStringLiteral("Gerar a PLP com as %1 etiquetas restantes?").arg(objetos.npeds.size()),
                             caption))
        return;
    Numeracao gravada;
    {
        core::Ampulheta ampulheta;
        const QString resposta = correios_->SolicitarPLP(objetos.objetos, QString::fromLatin1(kIdPlp), objetos.etiquetas);
        // gravaPlp gets the raw answer along with the orders and numbers of the objects sent; an
        // empty mensagem means there is nothing to report.
        gravada = gravaPlp(c, resposta, objetos.npeds, objetos.numeros);
    }
    if (!gravada.mensagem.isEmpty())
        nvx::ui::error(gravada.mensagem, QStringLiteral("Correios"));
}

void TFrmEtiquetas::BtnPLPClick()
{
    db::Query& q = DM->Etiquetas;
    const QString plp = q.active() && !q.isEmpty() ? q[QStringLiteral("PLP")].asString().trimmed() : QString();
    if (plp.isEmpty()) {
        nvx::ui::warning(QStringLiteral("Selecione uma etiqueta de uma Packing List"));
        return;
    }
    db::Query lista(&DM->connection());
    // Takes every row of the branch on that list, whatever its date or state, so the listing is
    // complete even when the grid shows part of it.
    lista.setSql(QStringLiteral("select * from etiquetas where filial = :filial and plp = :plp order by nf"));
    lista.setParam(QStringLiteral("filial"), core::principal().vFilial);
    lista.setParam(QStringLiteral("plp"), plp);
    lista.open();
    {
        // The block destroys the report before the list is filtered again, and lista, declared
        // outside it, outlives the report that reads it.
        TFrmPLPCorreios r(lista);
        r.QRPreview();
    }
    BtnFiltrarClick();
}

} // namespace nvx::correios
