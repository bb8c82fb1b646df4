/*
 * Filter screen behind the fiscal invoice reports. The kind in vTipoRel must be set before
 * FormShow, which fills the fields and locks the party choice for kinds that have just one.
 * ODClick and DBCFChange keep the party fields in step with each other while the user edits.
 * BtnVisClick then gathers the criteria, runs the selection and picks one of three report classes
 * by kind and summary, and the button pressed decides between preview and print.
 */
#include "fiscal_export/reports/tfrmrelfisc.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/listarelatorio.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "fiscal_export/reports/periodofiscal.h"
#include "fiscal_export/reports/relatoriofiscal.h"
#include "fiscal_export/reports/tfrmrelcfop.h"
#include "fiscal_export/reports/tfrmrelnfes.h"
#include "fiscal_export/reports/tfrmrelnfvd.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace nvx::fiscal_export::reports {

using core::DM;
using core::principal;

namespace {

// The heading of each kind's title and, for the summary, of its first column.
struct TitulosTipo {
    // Compared as a whole and with case, so "C" and "Cp" stay apart.
    const char* tipo;
    // Start of the title, to which the period is added; the texts hold accents and must be read as
    // UTF-8.
    const char* lista;
    const char* resumo;
    // Null for "N" and "O", the two kinds BtnVisClick refuses to summarise.
    const char* cabecalhoResumo;
};
constexpr TitulosTipo titulosTipos[] = {
    {"E", "Notas Fiscais - Entrada: ", "Entradas: ", "Resumo - Operação"},
    {"S", "Notas Fiscais - Saída: ", "Saídas: ", "Resumo - Operação"},
    {"NE", "Notas Fiscais Emitidas: ", "Notas Emitidas: ", "Resumo - Operação"},
    {"N", "Notas Fiscais Canceladas: ", "Notas Fiscais Canceladas: ", nullptr},
    {"O", "Relatório de Notas Fiscais: ", "Relatório de Notas Fiscais: ", nullptr},
    {"T", "Todas as Operações: ", "Todas as Operações: ", "Resumo - Todas as Operações"},
    {"C", "Vendas por CFOP: ", "Vendas por CFOP: ", "Resumo - Vendas por CFOP"},
    {"Cp", "Compras: ", "Compras: ", "Resumo - Compras"},
    {"V", "Vendas por Estado: ", "Vendas por Estado: ", "Resumo - Vendas por Estado"},
};

// An unknown kind gets the last entry, so "V" must stay at the end of the table for the fallback
// to remain sales by state.
const TitulosTipo& titulosDe(const QString& tipo)
{
    for (const TitulosTipo& t : titulosTipos)
        if (tipo == QLatin1String(t.tipo))
            return t;
    return titulosTipos[std::size(titulosTipos) - 1];
}

// Gives an empty text when the company dataset is closed or lacks the column, so callers need no
// check of their own.
QString empresa(const char* coluna)
{
    const db::Field* f = DM->Empr.active() ? DM->Empr.findField(QLatin1String(coluna)) : nullptr;
    return f ? f->asString().trimmed() : QString();
}

} // namespace

TFrmRelFisc::TFrmRelFisc(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmRelFisc"));
    setWindowTitle(QStringLiteral("Relatórios Fiscais"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    CriaLinhaPeriodo(corpo, g, 0, EdtInicio, EdtFim);
    OD = new core::GrupoRadio(corpo, "OD", "Tipo", {"Cliente", "Fornecedor", "Filial", "Todos"}, 3);
    g->addWidget(OD, 1, 0, 1, 4);
    TitCF = core::CriaRotulo(corpo, "TitCF");
    g->addWidget(TitCF, 2, 0);
    DBCF = new QLineEdit(corpo);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    DBCF->setMaxLength(8);
    core::Maiusculas(DBCF);
    g->addWidget(DBCF, 2, 1);
    BtnCF = new QToolButton(corpo);
    BtnCF->setObjectName(QStringLiteral("BtnCF"));
    g->addWidget(BtnCF, 2, 2);
    LblCF = core::CriaRotulo(corpo, "LblCF");
    g->addWidget(LblCF, 2, 3);
    // The index is cast to OrdemRelFisc, so reordering these buttons changes the sort.
    Ordem = new core::GrupoRadio(corpo, "Ordem", "Ordem", {"Nota Fiscal", "Alfabética", "Data"}, 0);
    g->addWidget(Ordem, 3, 0, 1, 4);
    g->addWidget(core::CriaRotulo(corpo, "Label3", "Documento:"), 4, 0);
    TpNF = new QComboBox(corpo);
    TpNF->setObjectName(QStringLiteral("TpNF"));
    // The first two letters are the document type passed to the selection; the first item means no
    // filter and is recognised by its index, 0.
    TpNF->addItems({QStringLiteral("Todos"), QStringLiteral("NE - NF Eletrônica"), QStringLiteral("CF - Cupom Fiscal"),
                    QStringLiteral("NF - NF papel"), QStringLiteral("NC - NF Consumidor Eletrônica"),
                    QStringLiteral("CE - Cupom Eletrônico SAT")});
    g->addWidget(TpNF, 4, 1, 1, 3);
    Resumo = new QCheckBox(QStringLiteral("Resumo"), corpo);
    Resumo->setObjectName(QStringLiteral("Resumo"));
    g->addWidget(Resumo, 5, 0);
    TitOp = core::CriaRotulo(corpo, "TitOp", "Operação:");
    g->addWidget(TitOp, 6, 0);
    OP = new QComboBox(corpo);
    OP->setObjectName(QStringLiteral("OP"));
    g->addWidget(OP, 6, 1);
    LblOP = core::CriaRotulo(corpo, "LblOP");
    g->addWidget(LblOP, 6, 2, 1, 2);
    // The operation fields start hidden; the menu command for invoices by operation is tested to
    // open with the combo visible.
    for (QWidget* w : std::initializer_list<QWidget*>{TitOp, OP, LblOP})
        w->setVisible(false);
    // The cast relies on the base form having a QVBoxLayout. The body goes in first and takes the
    // spare height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnVis->setText(QStringLiteral("&Visualizar"));
    BtnImp->setText(QStringLiteral("&Imprimir"));
    // Printing shares the preview handler and passes its own button, which BtnVisClick compares at
    // the end.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    connect(OD->grupo(), &QButtonGroup::idClicked, this, [this] { ODClick(); });
    // A new order also resets the party code and its label, because it runs the same handler as
    // the party choice.
    connect(Ordem->grupo(), &QButtonGroup::idClicked, this, [this] { ODClick(); });
    connect(BtnCF, &QToolButton::clicked, this, [this] { BtnCFClick(); });
    connect(DBCF, &QLineEdit::textChanged, this, [this] { DBCFChange(); });
    connect(OP, &QComboBox::currentIndexChanged, this, [this] { OPChange(); });
    resize(520, 380);
}

void TFrmRelFisc::FormShow()
{
    core::Ampulheta ampulheta;
    vTipo = QStringLiteral("C");
    // The default period runs from seven days ago to today, counted from the server's date, so a
    // wrong clock on the workstation does not shift it.
    const QDate hoje = core::TDataHoraServidor(DM->connection()).pegaData();
    EdtInicio->setText(TextoData(hoje.addDays(-7)));
    EdtFim->setText(TextoData(hoje));
    OP->clear();
    QSqlQuery& q = DM->connection().select(QStringLiteral("select codigo, nome from tpop order by codigo"));
    while (q.next())
        OP->addItem(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    q.finish();
    // A combo selects its first item by itself when filled. Clearing the selection makes the user
    // choose an operation, and OPChange empties the label.
    OP->setCurrentIndex(-1);
    // Sales kinds allow customers alone and purchases suppliers alone, so the choice is set and
    // disabled.
    if (vTipoRel == QLatin1String("C") || vTipoRel == QLatin1String("V")) {
        OD->setCurrentIndex(0);
        OD->setEnabled(false);
    } else if (vTipoRel == QLatin1String("Cp")) {
        OD->setCurrentIndex(1);
        OD->setEnabled(false);
    }
    // Setting the index in code does not emit idClicked, so the party fields are brought in line
    // by hand.
    ODClick();
}

// Sets captions, hints and visibility from the row of the chosen party and empties the code, since
// a code of one party type means nothing for another.
void TFrmRelFisc::ODClick()
{
    struct Parte {
        const char *tit, *botao, *todos, *tipo, *dicaBotao, *dicaCodigo;
    };
    static constexpr Parte partes[] = {
        {"Cliente", "&C", "Todos os clientes", "C", "Selecione o cliente", "Digite o código do cliente"},
        {"Fornec", "&F", "Todos os fornecedores", "F", "Selecione o fornecedor", "Digite o código do fornecedor"},
        {"Filial", "&F", "Todas as filiais", "X", "Selecione a filial", "Digite o código da filial"},
        {"", "", "", "C", "", ""},
    };
    const int i = std::clamp(OD->currentIndex(), 0, 3);
    const Parte& p = partes[i];
    TitCF->setText(QString::fromUtf8(p.tit));
    BtnCF->setText(QString::fromUtf8(p.botao));
    LblCF->setText(QString::fromUtf8(p.todos));
    if (i < 3)
        vTipo = QString::fromLatin1(p.tipo);
    BtnCF->setToolTip(QString::fromUtf8(p.dicaBotao));
    DBCF->setToolTip(QString::fromUtf8(p.dicaCodigo));
    const bool comParte = i != 3;
    BtnCF->setVisible(comParte);
    DBCF->setVisible(comParte);
    DBCF->clear();
    // The label is set again because clearing a filled code runs DBCFChange, and for a branch that
    // looks up the empty code and overwrites the label.
    LblCF->setText(QString::fromUtf8(p.todos));
}

void TFrmRelFisc::BtnCFClick()
{
    // The caption written by ODClick tells which picker to open, so changing a caption there must
    // be matched here and in DBCFChange.
    const QString tela = TitCF->text() == QLatin1String("Fornec") ? QStringLiteral("TFrmForn")
                         : TitCF->text() == QLatin1String("Cliente") ? QStringLiteral("TFrmCliforn")
                                                                     : QStringLiteral("TFrmFilial");
    const QVariantMap r = core::escolheEmTela({tela, {}}, this, QStringLiteral("BtnCFClick"));
    // An empty map means nothing was picked; code and label stay as they were.
    if (r.isEmpty())
        return;
    // The code goes first, since setting it runs the lookup that writes the label; the name picked
    // then has the last word.
    DBCF->setText(r.value(QStringLiteral("CODIGO")).toString());
    LblCF->setText(r.value(QStringLiteral("NOME")).toString());
    DBCF->setFocus();
}

void TFrmRelFisc::DBCFChange()
{
    const QString codigo = DBCF->text().trimmed();
    const bool filial = TitCF->text() != QLatin1String("Fornec") && TitCF->text() != QLatin1String("Cliente");
    // Customer and supplier codes are looked up from six characters on, as in "F00001", which
    // avoids a query per key while typing. Branch codes such as "002" are shorter and are looked
    // up at once.
    if (codigo.size() < 6 && !filial)
        return;
    const QString letra = TitCF->text() == QLatin1String("Fornec")    ? QStringLiteral("F")
                          : TitCF->text() == QLatin1String("Cliente") ? QStringLiteral("C")
                                                                      : QStringLiteral("X");
    // The lookup leaves the record found in DM->CF, where the name is read; a code not found
    // blanks the label.
    LblCF->setText(Bib::AbreCliforn(letra, codigo) ? DM->CF[QStringLiteral("NOME")].asString() : QString());
}

void TFrmRelFisc::OPChange()
{
    LblOP->setText(OP->currentData().toString());
}

// Runs from criteria to output and stops early on an unreadable period or an empty result. Sender
// matters only at the end, where it selects print or preview.
void TFrmRelFisc::BtnVisClick(QObject* Sender)
{
    CriteriosRelFisc c;
    if (!LePeriodo(EdtInicio, EdtFim, c.inicio, c.fim))
        return;
    c.tipoRel = vTipoRel;
    c.filial = principal().vFilial;
    // A hidden "Tipo" lists every party.
    c.parte = OD->isVisibleTo(this) ? ParteRelFisc(std::clamp(OD->currentIndex(), 0, 3)) : ParteRelFisc::Todos;
    // Kind "T" covers all parties even if the choice is visible and set to one of them.
    if (vTipoRel == QLatin1String("T"))
        c.parte = ParteRelFisc::Todos;
    c.cliforn = c.parte == ParteRelFisc::Todos ? QString() : DBCF->text().trimmed();
    c.tpnf = TpNF->currentIndex() > 0 ? TpNF->currentText().left(2) : QString();
    c.ordem = OrdemRelFisc(std::clamp(Ordem->currentIndex(), 0, 2));
    // These two kinds have no summary heading, so a ticked box is ignored for them.
    const bool podeResumir = !(vTipoRel == QLatin1String("N") || vTipoRel == QLatin1String("O"));
    c.resumo = podeResumir && Resumo->isChecked();
    c.op = OP->currentText().trimmed();
    c.ufEmpresa = empresa("ESTADO");

    core::Ampulheta ampulheta;
    const std::vector<LinhaRelFisc> linhas = SelecionaNotasFiscais(DM->connection(), c);
    if (linhas.empty()) {
        // The hourglass goes off before the message, or it would stay on while the user reads it.
        ampulheta.desliga();
        ui::showMessage(QStringLiteral("Não existem notas fiscais com estes critérios"));
        return;
    }
    const TitulosTipo& t = titulosDe(vTipoRel);
    // "N" is always a plain list; "E", "S" and "NE" are lists unless summarised, in which case
    // they fall through to the grouped report below.
    const bool lista = vTipoRel == QLatin1String("N")
                       || (!c.resumo && (vTipoRel == QLatin1String("E") || vTipoRel == QLatin1String("S")
                                         || vTipoRel == QLatin1String("NE")));
    std::unique_ptr<TFrmRelNotas> rel;
    if (lista) {
        rel = std::make_unique<TFrmRelNFES>(linhas, this);
    } else if (vTipoRel == QLatin1String("C") || vTipoRel == QLatin1String("Cp")) {
        rel = std::make_unique<TFrmRelCFOP>(linhas, this);
    } else {
        // Looks up the state's name when the report asks for it; an unknown code gives an empty
        // text.
        rel = std::make_unique<TFrmRelNFVd>(linhas, vTipoRel, [](const QString& uf) {
            return DM->connection().scalar(QStringLiteral("select nome from tabicms where codigo = ?"), {uf}).toString().trimmed();
        }, this);
    }
    rel->QR.title = windowTitle();
    // A summary of "E" for March reads "Entradas: 01/03/2026 a 31/03/2026".
    rel->Tit = QString::fromUtf8(c.resumo ? t.resumo : t.lista) + TextoData(c.inicio) + QStringLiteral(" a ") + TextoData(c.fim);
    if (vTipoRel == QLatin1String("O"))
        rel->Tit2 = QStringLiteral("Operação: ") + LblOP->text();
    else if (c.resumo && !c.cliforn.isEmpty())
        rel->Tit2 = TitCF->text() + QStringLiteral(": ") + LblCF->text();
    // Must come before the output, as it switches the report to group lines only.
    if (c.resumo && t.cabecalhoResumo)
        rel->Resumo(QString::fromUtf8(t.cabecalhoResumo));
    ampulheta.desliga();
    core::SaidaRelatorio(*rel, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::fiscal_export::reports
