/*
 * Turns a filter form into a price list that is previewed, printed or saved as a spreadsheet. The
 * caption picks the kind of list, unless the process label puts the form in event mode. Each
 * output goes through GeraSQL, which gathers the fields into one set of criteria, opens the member
 * query Lista and sets Titulo. The report or sheet then works on that open query, so it may start
 * only when GeraSQL has returned true. The grouping chooses between two report classes and is
 * required for the sheet.
 */
#include "stock/listas/tfrmclpest.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_sql.h"
#include "core/forms/colunasrelatorio.h"
#include "core/forms/componentes.h"
#include "core/forms/escolhas.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"
#include "stock/listas/planilhalpest.h"
#include "stock/listas/tfrmrglpest.h"
#include "stock/listas/tfrmrlpest.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::stock {

using core::DM;

namespace {

// An item's position is its meaning: the current index goes straight into the criteria as ordem or
// grupo, so reordering the items would change what is listed.
QComboBox* listaLpEst(QWidget* pai, const char* nome, const QStringList& itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->addItems(itens);
    c->setCurrentIndex(0);
    return c;
}

} // namespace

TFrmCLpEst::TFrmCLpEst(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmCLpEst"));
    setWindowTitle(QStringLiteral("Lista de Preços do Estoque"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    g->addWidget(core::CriaRotulo(corpo, "Label1", "Editora:"), 0, 0);
    EdtEdit = new QLineEdit(corpo);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    EdtEdit->setToolTip(QStringLiteral("Digite o código da Editora"));
    EdtEdit->setMaxLength(8);
    core::Maiusculas(EdtEdit);
    g->addWidget(EdtEdit, 0, 1);
    BtnEditora = core::CriaBotaoSeletor(corpo, "BtnEditora", "&E", "Selecione a editora");
    g->addWidget(BtnEditora, 0, 2);
    LblEditora = core::CriaRotulo(corpo, "LblEditora", "Todas as editoras");
    g->addWidget(LblEditora, 0, 3);
    g->addWidget(core::CriaRotulo(corpo, "Label2", "Espec:"), 1, 0);
    EdtEspec = new QLineEdit(corpo);
    EdtEspec->setObjectName(QStringLiteral("EdtEspec"));
    EdtEspec->setReadOnly(true);
    g->addWidget(EdtEspec, 1, 1);
    BtnEspec = core::CriaBotaoSeletor(corpo, "BtnEspec", "&S", "Selecione a especialidade");
    g->addWidget(BtnEspec, 1, 2);
    LblEspec = core::CriaRotulo(corpo, "LblEspec", "Todas as especialidades");
    g->addWidget(LblEspec, 1, 3);
    g->addWidget(core::CriaRotulo(corpo, "Label3", "Classificação:"), 2, 0);
    EdtOrdem = listaLpEst(corpo, "EdtOrdem", {QStringLiteral("Código"), QStringLiteral("Autor"), QStringLiteral("Título")});
    g->addWidget(EdtOrdem, 2, 1, 1, 2);
    g->addWidget(core::CriaRotulo(corpo, "Label4", "Agrupar:"), 3, 0);
    EdtGrupo = listaLpEst(corpo, "EdtGrupo", {QStringLiteral("Geral"), QStringLiteral("Editora"), QStringLiteral("Especialidade")});
    g->addWidget(EdtGrupo, 3, 1, 1, 2);
    RGValor = new core::GrupoRadio(corpo, "RGValor", "Valor do Produto", {"Preço de Venda Atual", "Preço de Custo Médio"}, 0);
    g->addWidget(RGValor, 4, 0, 1, 2);
    RGTpEstoque = new core::GrupoRadio(corpo, "RGTpEstoque", "Visualizar", {"Estoque Físico", "Estoque Próprio"}, 0);
    g->addWidget(RGTpEstoque, 4, 2, 1, 2);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar");
    g->addWidget(BtnLimpar, 5, 0);
    BtnExcel = core::CriaBotao(corpo, "BtnExcel", "&Planilha", 0, "Criar Planilha EXCEL");
    g->addWidget(BtnExcel, 5, 1);
    Barra1 = new QProgressBar(corpo);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setVisible(false);
    g->addWidget(Barra1, 6, 0, 1, 4);
    // Puts the filters above what the base form laid out and gives them the spare height. The cast
    // is unchecked and needs the base's layout to be a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnVis->setText(QStringLiteral("&Visualizar"));
    BtnImp->setText(QStringLiteral("&Imprimir"));
    BtnSair->setText(QStringLiteral("S&air"));
    // Passes the button itself, because BtnVisClick tells printing from previewing by comparing
    // the sender with BtnImp.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnExcel, [this] { BtnExcelClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnEditora, [this] { BtnEditoraClick(); });
    Liga(BtnEspec, [this] { BtnEspecClick(); });
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { EdtEditChange(); });
    resize(560, 340);
}

void TFrmCLpEst::showEvent(QShowEvent* event)
{
    TFrmModFiltro::showEvent(event);
    Bib::EditaAxLkp();
}

// The test is case-sensitive, and an empty label also counts as event mode because it does not
// begin with "Crit".
bool TFrmCLpEst::modoEvento() const
{
    return !LblProcesso->text().startsWith(QLatin1String("Crit"));
}

// Reads the form afresh on each call. In event mode Estoque replaces the kind taken from the
// caption and the event's code is added; otherwise vCGR is ignored, even if filled.
CriteriosListaPrecos TFrmCLpEst::criterios() const
{
    CriteriosListaPrecos k;
    k.tipo = TipoDaLegenda(windowTitle());
    k.filial = core::principal().vFilial;
    if (modoEvento()) {
        k.tipo = TipoListaPrecos::Estoque;
        k.evento = vCGR.trimmed();
    }
    k.editora = EdtEdit->text().trimmed();
    k.espec = EdtEspec->text().trimmed();
    k.ordem = EdtOrdem->currentIndex();
    k.grupo = EdtGrupo->currentIndex();
    k.custo = RGValor->currentIndex() == 1;
    k.proprio = RGTpEstoque->currentIndex() == 1;
    return k;
}

// Runs on each change of the text, and looks the code up only from six characters on. A hit leaves
// the publisher in DM->Fornec, where the name is read; "ED00" or an unknown code blanks the label.
void TFrmCLpEst::EdtEditChange()
{
    const QString codigo = EdtEdit->text().trimmed();
    if (codigo.size() >= 6 && Bib::AchaFornecedor(codigo))
        LblEditora->setText(DM->Fornec[QStringLiteral("NOME")].asString().trimmed());
    else
        LblEditora->clear();
}

void TFrmCLpEst::BtnEditoraClick()
{
    core::EscolheParte(QStringLiteral("TFrmForn"), EdtEdit, LblEditora, this, QStringLiteral("BtnEditora"));
}

void TFrmCLpEst::BtnEspecClick()
{
    QString codigo, nome;
    // When nothing is chosen, the former speciality and its name both stay.
    if (!core::escolheNoCadastro(QStringLiteral("Cadastro de Especialidades"),
                                 QStringLiteral("select * from espec order by nome"), codigo, nome, this))
        return;
    EdtEspec->setText(codigo.trimmed());
    LblEspec->setText(nome.trimmed());
}

void TFrmCLpEst::BtnLimparClick()
{
    EdtEdit->clear();
    // Must come after the clear above, which fires EdtEditChange and blanks this label. The price
    // and stock choices are not reset.
    LblEditora->setText(QStringLiteral("Todas as editoras"));
    EdtEspec->clear();
    LblEspec->setText(QStringLiteral("Todas as especialidades"));
    EdtOrdem->setCurrentIndex(0);
    EdtGrupo->setCurrentIndex(0);
    EdtEdit->setFocus();
}

// On success Lista stays open for the caller to read; on an empty result it is closed again. The
// hourglass ends with its block, before a message can appear. For the title, the label "EV0001
// BIENAL" with vCGR "EV0001" is cut from position 6 + 1 = 7, which leaves "BIENAL".
bool TFrmCLpEst::GeraSQL()
{
    const CriteriosListaPrecos k = criterios();
    {
        core::Ampulheta ampulheta;
        AbreListaPrecos(Lista, DM->connection(), k);
    }
    if (Lista.isEmpty()) {
        Lista.close();
        ui::showMessage(QStringLiteral("Não existe estoque com estes critérios"));
        EdtEdit->setFocus();
        return false;
    }
    const QString nomeEditora = k.editora.isEmpty() ? QString() : Bib::NomeCliforn(k.editora, QStringLiteral("F"));
    const QString nomeEspec = k.espec.isEmpty() ? QString() : Bib::NomeEspec(k.espec);
    // The name follows the code and a space in the process label.
    Titulo = TituloListaPrecos(k, LblProcesso->text().mid(vCGR.trimmed().size() + 1), nomeEditora, nomeEspec);
    return true;
}

void TFrmCLpEst::BtnVisClick(QObject* Sender)
{
    if (!GeraSQL())
        return;
    const CriteriosListaPrecos k = criterios();
    // Fills the report's own title field just before showing it. The heading gets Titulo, such as
    // the event's name, while QR.title gets the caption.
    const auto mostra = [&](core::TFrmModRel& r, QString& titulo) {
        titulo = Titulo;
        r.QR.title = windowTitle();
        core::MostraRelatorio(r, Sender == BtnImp);
    };
    if (k.grupo == 0) {
        TFrmRLpEst r(Lista, k, this);
        mostra(r, r.titulo);
    } else {
        TFrmRGLpEst r(Lista, k, this);
        mostra(r, r.titulo);
    }
}

void TFrmCLpEst::BtnExcelClick()
{
    // Checked before the query runs, since the sheet is laid out in groups.
    if (EdtGrupo->currentIndex() == 0) {
        ui::showMessage(QStringLiteral("Para criar uma planilha defina um grupo: Editora ou Especialidade"));
        return;
    }
    if (!GeraSQL())
        return;
    QString arquivo = ui::ui().saveFileName(QStringLiteral("Salvar planilha"), QString(), QStringLiteral("excel|*.xlsx"));
    if (arquivo.isEmpty()) {
        Lista.close();
        return;
    }
    // The case is ignored, so "LISTA.XLSX" is kept and "lista" becomes "lista.xlsx".
    if (!arquivo.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".xlsx");
    Barra1->setMaximum(Lista.recordCount());
    Barra1->setValue(0);
    Barra1->setVisible(true);
    ResultadoPlanilhaLpEst r;
    {
        core::Ampulheta ampulheta;
        // The field has to match the grouping the list was opened with. Index 0 was refused above,
        // so what is not 2 is the publisher.
        r = GravaPlanilhaLpEst(Lista, EdtGrupo->currentIndex() == 2 ? QStringLiteral("especialidade") : QStringLiteral("editora"),
                               Titulo, arquivo, [this](int n) {
                                   // The bar moves once per 500 rows: with 1200 rows, at 500 and
                                   // 1000. Handling events there lets it repaint during the long
                                   // call.
                                   if (n % 500 == 0) {
                                       Barra1->setValue(n);
                                       QCoreApplication::processEvents();
                                   }
                               });
    }
    Lista.close();
    Barra1->setValue(0);
    Barra1->setVisible(false);
    if (r.ok)
        ui::showMessage(QStringLiteral("Arquivo gerado com sucesso."), QStringLiteral("Informação"));
    else
        ui::ui().message(QStringLiteral("Erro"),
                         (r.gravando ? QStringLiteral("Não foi possível gravar o arquivo.")
                                     : QStringLiteral("Não foi possivel criar o arquivo excel."))
                             + QStringLiteral("\rErro: ") + r.etapa,
                         ui::Icon::Error);
}

} // namespace nvx::stock
