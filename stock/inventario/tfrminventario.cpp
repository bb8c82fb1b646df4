/*
 * Drives the inventory screen: the user picks a report type, an accounting kind, an order and a
 * selection, then builds the inventory table or sends it to a workbook, a CSV file or a printed
 * report. The build gathers the choices into ParametrosInventario and runs in the window's own
 * thread, which keeps answering through a progress callback. The outputs read a finished table
 * described by fonte(), and accounting ones are refused while the breakdown is missing. FormShow
 * reloads the stored dates when the window first appears and after a build, and TipoClick then
 * sets which fields may be used.
 */
#include "stock/inventario/tfrminventario.h"

#include "core/admin/direitos.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/forms/tfrmmodrel.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "stock/inventario/saidainventario.h"
#include "stock/inventario/tfrmrinv.h"
#include "stock/inventario/tfrmrinv2.h"
#include "stock/inventario/tfrmrinv3.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace nvx::stock {

namespace {

using core::DM;
using TipoRel = TipoRelatorioInventario;
using Especie = EspecieInventario;

const QString kCaptionInventario = QStringLiteral("Inventário");

// Two-digit years, in the form the date field's mask expects: 31 December 2025 becomes 31/12/25.
QString dataInventario(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yy"));
}

QPushButton* botaoInventario(QWidget* pai, const char* nome, const char* texto, const char* dica, int left)
{
    auto* b = new QPushButton(QString::fromUtf8(texto), pai);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(QString::fromUtf8(dica));
    // In a dialog an auto-default button can be pressed by Enter, and Enter in the product fields
    // is meant to start the search.
    b->setAutoDefault(false);
    b->setGeometry(left, 8, 84, 25);
    return b;
}

// The file chosen in the save dialog, with the extension when none was typed; empty
// when cancelled.
QString arquivoSaida(const QString& filtro, const QString& extensao)
{
    QString f = ui::ui().saveFileName(kCaptionInventario, QString(), filtro);
    // Anything after the last dot of the name counts as an extension: "saida" becomes "saida.CSV",
    // while "inv.2025" stays as typed.
    if (!f.isEmpty() && QFileInfo(f).suffix().isEmpty())
        f += extensao;
    return f;
}

} // namespace

// When set, it receives the finished report in place of the preview. It is static and so shared by
// the screen's instances; whoever sets it has to clear it before what it captures goes away.
std::function<void(core::TFrmModRel&)> TFrmInventario::Apresenta;

// The order matters at the end: the product type list is filled before its signal is connected, so
// filling it does not run DBTipoProdChange, and TipoClick comes last because it touches widgets
// made above.
TFrmInventario::TFrmInventario(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmInventario"));
    setWindowTitle(kCaptionInventario);
    resize(560, 470);

    core::CriaRotulo(this, "LblData", "Data:", QRect(12, 44, 40, 16));
    dtFim = new QLineEdit(this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    // The mask asks for digits in the six places but accepts dates such as 31/02/26, so
    // BtnImpClick checks the date again.
    dtFim->setInputMask(QStringLiteral("99/99/99;_"));
    dtFim->setGeometry(56, 42, 70, 22);

    // tipo() casts the index to TipoRelatorioInventario, so the captions have to keep the order of
    // its values.
    Tipo = new core::GrupoRadio(this, "Tipo", "Tipo Relatório", {"Contábil", "Consignado", "Interno"}, 0);
    Tipo->setGeometry(12, 66, 290, 46);
    // especie() casts this index to EspecieInventario; a caption added or moved here needs the
    // same change there.
    TipoRelContabil = new core::GrupoRadio(this, "TipoRelContabil", "Inventário Contábil",
                                           {"Geral (fiscal)", "Estoque Físico", "Exercício anual", "Posição de Corte"}, 0);
    TipoRelContabil->setGeometry(12, 116, 536, 46);
    // fonte() reads by code for index 2 and by title for the others, while the build receives the
    // caption itself.
    Ordem = new core::GrupoRadio(this, "Ordem", "Classificação:", {"Titulo", "Autor", "Código"}, 0);
    Ordem->setGeometry(308, 66, 240, 46);

    core::CriaRotulo(this, "LblEdit", "Editora:", QRect(12, 190, 60, 16));
    EdtEdit = new QLineEdit(this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    // Six characters make a full code, the length at which EdtEditChange looks the name up.
    EdtEdit->setMaxLength(6);
    EdtEdit->setGeometry(76, 188, 70, 22);
    BtnEdit = new QToolButton(this);
    BtnEdit->setObjectName(QStringLiteral("BtnEdit"));
    BtnEdit->setText(QStringLiteral("&E"));
    BtnEdit->setGeometry(150, 188, 24, 22);
    LblEditora = core::CriaRotulo(this, "LblEditora", "Todas as editoras", QRect(180, 190, 300, 16));

    core::CriaRotulo(this, "LblTipo", "Tipo", QRect(12, 218, 60, 16));
    DBTipoProd = new QComboBox(this);
    DBTipoProd->setObjectName(QStringLiteral("DBTipoProd"));
    DBTipoProd->setGeometry(76, 216, 200, 22);
    // The empty first entry means no restriction: its data is an empty string, which the build
    // receives as the product type.
    DBTipoProd->addItem(QString(), QString());
    LbTipoProd = core::CriaRotulo(this, "LbTipoProd", "Todos os tipos de produto", QRect(284, 218, 260, 16));

    core::CriaRotulo(this, "LblCod", "Código", QRect(12, 246, 60, 16));
    EdtCod = new QLineEdit(this);
    EdtCod->setObjectName(QStringLiteral("EdtCod"));
    EdtCod->setGeometry(12, 264, 100, 22);
    core::CriaRotulo(this, "LblAutor", "Autor", QRect(118, 246, 60, 16));
    EdtAutor = new QLineEdit(this);
    EdtAutor->setObjectName(QStringLiteral("EdtAutor"));
    EdtAutor->setGeometry(118, 264, 150, 22);
    core::CriaRotulo(this, "LblTit", "Título", QRect(274, 246, 60, 16));
    EdtTit = new QLineEdit(this);
    EdtTit->setObjectName(QStringLiteral("EdtTit"));
    EdtTit->setGeometry(274, 264, 220, 22);
    core::Maiusculas(EdtTit);
    BtnPesq = new QToolButton(this);
    BtnPesq->setObjectName(QStringLiteral("BtnPesq"));
    BtnPesq->setToolTip(QStringLiteral("Pesquisa o produto"));
    BtnPesq->setGeometry(500, 264, 24, 22);

    Etapa = core::CriaRotulo(this, "Etapa", "Aguarde...", QRect(12, 300, 420, 16));
    Etapa->setVisible(false);
    LblInicio = core::CriaRotulo(this, "LblInicio", "Início:", QRect(12, 322, 120, 16));
    LblFim = core::CriaRotulo(this, "LblFim", "Fim:", QRect(140, 322, 120, 16));
    LblContador = core::CriaRotulo(this, "LblContador", "", QRect(440, 344, 100, 16));
    Barra = new QProgressBar(this);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setGeometry(12, 344, 420, 18);
    Barra->setValue(0);

    // The buttons: the build, the three outputs, the editor, leaving.
    BtnImp->setText(QStringLiteral("&Arquivo"));
    BtnImp->setToolTip(QStringLiteral("Cria arquivo"));
    BtnImp->setGeometry(4, 8, 84, 25);
    BtnVis->setGeometry(92, 8, 84, 25);
    BtnPlanilha = botaoInventario(Panel1, "BtnPlanilha", "&Planilha", "Criar Planilha Excel", 180);
    BtnCSV = botaoInventario(Panel1, "BtnCSV", "&CSV", "Criar Arquivo CSV", 268);
    BtnPosCorte = botaoInventario(Panel1, "BtnPosCorte", "&Pos Corte", "Edita a Posição de Corte", 356);
    // Stays disabled until FormShow finds a Corte date to edit.
    BtnPosCorte->setEnabled(false);
    BtnSair->setGeometry(464, 8, 84, 25);

    // The product types for the list.
    DM->Tipo_Produto.open();
    for (DM->Tipo_Produto.first(); !DM->Tipo_Produto.eof(); DM->Tipo_Produto.next()) {
        // The trimmed code is kept as the item's data, so the build gets the bare code and not the
        // text shown.
        const QString codigo = DM->Tipo_Produto[QStringLiteral("CODIGO")].asString().trimmed();
        DBTipoProd->addItem(codigo + QStringLiteral(" - ") + DM->Tipo_Produto[QStringLiteral("NOME")].asString().trimmed(),
                            codigo);
    }

    connect(Tipo->grupo(), &QButtonGroup::idClicked, this, [this] { TipoClick(); });
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { EdtEditChange(); });
    connect(BtnEdit, &QToolButton::clicked, this, [this] { BtnEditoraClick(); });
    connect(DBTipoProd, &QComboBox::currentIndexChanged, this, [this] { DBTipoProdChange(); });
    connect(BtnPesq, &QToolButton::clicked, this, [this] { BtnPesqClick(); });
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        core::AoEnter(e, [this] { BtnPesqClick(); });
    // Leaving the code field searches for the product just typed. Once a search has filled author
    // and title, leaving the field again does not repeat it.
    connect(EdtCod, &QLineEdit::editingFinished, this, [this] {
        if (!EdtCod->text().trimmed().isEmpty() && EdtAutor->text().isEmpty() && EdtTit->text().isEmpty())
            BtnPesqClick();
    });
    connect(BtnImp, &QPushButton::clicked, this, [this] { BtnImpClick(); });
    connect(BtnPlanilha, &QPushButton::clicked, this, [this] { BtnVisClick(BtnPlanilha); });
    connect(BtnCSV, &QPushButton::clicked, this, [this] { BtnVisClick(BtnCSV); });
    connect(BtnPosCorte, &QPushButton::clicked, this, [this] { BtnPosCorteClick(); });
    TipoClick();
}

// A show event comes each time the window is shown again. The flag limits FormShow to the first,
// so a date or type chosen by the user is not replaced.
void TFrmInventario::showEvent(QShowEvent* event)
{
    TFrmModFiltro::showEvent(event);
    if (!mostrada_) {
        mostrada_ = true;
        FormShow();
    }
}

// Also called at the end of BtnImpClick, so the legend, the date and the buttons follow what the
// build stored.
void TFrmInventario::FormShow()
{
    datas_ = DatasInventario::Le(DM->connection(), core::principal().vFilial);
    QString legenda = LblProcesso->text();
    if (datas_.inventario.isValid()) {
        legenda = QStringLiteral("Relatório Atual: ") + dataInventario(datas_.inventario);
        dtFim->setText(dataInventario(datas_.inventario));
        // The stored type is checked against the three captions before it is used as an index.
        if (datas_.tipo >= 0 && datas_.tipo <= 2)
            Tipo->setCurrentIndex(datas_.tipo);
    } else {
        // With no inventory yet the date proposed is the server's, not that of the workstation.
        dtFim->setText(dataInventario(core::TDataHoraServidor(DM->connection()).pegaData()));
    }
    if (datas_.anual.isValid())
        legenda += QStringLiteral(" - Anual: ") + dataInventario(datas_.anual);
    if (datas_.corte.isValid())
        legenda += QStringLiteral(" - Corte: ") + dataInventario(datas_.corte);
    BtnPosCorte->setEnabled(datas_.corte.isValid());
    LblProcesso->setText(legenda);
    // The type may have been set from code above, so the fields are brought in line with it here.
    TipoClick();
}

// The accounting report covers the whole stock unless the user has the support right, so its
// selection fields are closed to others. The other types open the selection but fix the kind to
// Fisico. Each call also puts the accounting kind back to Geral.
void TFrmInventario::TipoClick()
{
    const bool contabil = tipo() == TipoRel::Contabil;
    const bool selecao = !contabil || core::TemDireitoSuporte();
    for (QWidget* w : std::initializer_list<QWidget*>{EdtEdit, BtnEdit, DBTipoProd, EdtCod, EdtAutor, EdtTit, BtnPesq})
        w->setEnabled(selecao);
    TipoRelContabil->setCurrentIndex(contabil ? int(Especie::Geral) : int(Especie::Fisico));
    TipoRelContabil->setEnabled(contabil);
}

TipoRelatorioInventario TFrmInventario::tipo() const
{
    // An index of -1, with no button chosen, counts as the first type.
    return static_cast<TipoRel>(std::max(0, Tipo->currentIndex()));
}

EspecieInventario TFrmInventario::especie() const
{
    // For the other types the kind group is not consulted, so they read the current inventory
    // whatever it shows.
    return tipo() == TipoRel::Contabil ? static_cast<Especie>(std::max(0, TipoRelContabil->currentIndex())) : Especie::Fisico;
}

// The test on the length comes before the lookup, so the database is not asked at each key. A code
// still being typed, or one not found, leaves the name blank.
void TFrmInventario::EdtEditChange()
{
    const QString codigo = EdtEdit->text().trimmed();
    if (codigo.isEmpty())
        LblEditora->setText(QStringLiteral("Todas as editoras"));
    else
        LblEditora->setText(codigo.size() == 6 && Bib::AbreCliforn(QStringLiteral("F"), codigo)
                                ? DM->CF[QStringLiteral("NOME")].asString().trimmed()
                                : QString());
}

void TFrmInventario::BtnEditoraClick()
{
    const QVariantMap escolha = core::escolheEmTela(
        {QStringLiteral("TFrmForn"), {{QString(), QStringLiteral("DefinirBotoes()"), true}}}, this,
        QStringLiteral("BtnEditoraClick"));
    // An empty map means that nothing was chosen; the code and name on the screen stay as they
    // were.
    if (escolha.isEmpty())
        return;
    // Setting the code fires EdtEditChange, which writes the label itself, so the name of the
    // chosen row has to be set after it.
    EdtEdit->setText(escolha.value(QStringLiteral("CODIGO")).toString().trimmed());
    LblEditora->setText(escolha.value(QStringLiteral("NOME")).toString().trimmed());
    EdtEdit->setFocus();
}

void TFrmInventario::DBTipoProdChange()
{
    const QString texto = DBTipoProd->currentText();
    // The text is cut after the first " - ": in "1 - LIVROS" it is found at 1, and from 1 + 3 the
    // name LIVROS is left. A name with another " - " inside is kept whole.
    LbTipoProd->setText(DBTipoProd->currentData().toString().isEmpty() ? QStringLiteral("Todos os tipos de produto")
                                                                       : texto.mid(texto.indexOf(QStringLiteral(" - ")) + 3));
}

// Whatever was typed in the three fields goes into the search, and the chosen product then fills
// the three. If none is chosen they keep their text and the focus goes back to the code.
void TFrmInventario::BtnPesqClick()
{
    const QVariantMap escolhido =
        Bib::EscolheProdutoPesquisa(EdtCod->text(), EdtAutor->text(), EdtTit->text(), this, QStringLiteral("BtnPesqClick"));
    if (escolhido.isEmpty()) {
        EdtCod->setFocus();
        return;
    }
    EdtCod->setText(escolhido.value(QStringLiteral("nbook")).toString().trimmed());
    EdtAutor->setText(escolhido.value(QStringLiteral("author")).toString().trimmed());
    EdtTit->setText(escolhido.value(QStringLiteral("title")).toString().trimmed());
}

// Whether branches are grouped is a setting of the installation's base row, read each time it is
// needed and not kept in the form.
bool TFrmInventario::agrupa() const
{
    DM->Base.open();
    return DM->Base[QStringLiteral("AGRUPAFILIAL")].asBoolean();
}

// Checks the date, gathers the parameters, asks before replacing the same inventory, then runs the
// build with the screen still alive. The messages come after the hourglass has gone, and FormShow
// reloads the dates whether the build succeeded or not.
void TFrmInventario::BtnImpClick()
{
    QDate data;
    if (!Bib::DataDigitadaCompleta(dtFim->text(), &data)) {
        ui::warning(QStringLiteral("Data inválida"), kCaptionInventario);
        dtFim->setFocus();
        return;
    }
    ParametrosInventario p;
    p.data = data;
    p.tipo = tipo();
    p.especie = especie();
    // The selection narrows the build only where the screen lets the user make it.
    if (EdtCod->isEnabled()) {
        p.editora = EdtEdit->text().trimmed();
        p.produto = EdtCod->text().trimmed();
        p.tipoProduto = DBTipoProd->currentData().toString();
    }
    p.ordem = Ordem->currentText();
    p.filial = core::principal().vFilial;
    p.agrupaFiliais = agrupa();
    p.contaExame = ContaExameInventario::DaInstalacao();
    ConstrucaoInventario c(DM->connection(), p);
    // The question comes before labels or buttons change, so answering no leaves the screen as it
    // was.
    if (c.precisaConfirmar() && !ui::confirm(QStringLiteral("Criar novo arquivo de Inventário?"), kCaptionInventario))
        return;

    // Start and end are both taken from the server's clock, so their difference does not depend on
    // the workstation.
    core::TDataHoraServidor relogio(DM->connection());
    LblInicio->setText(QStringLiteral("Início: ") + relogio.pegaDataHora().toString(QStringLiteral("hh:mm:ss")));
    LblFim->setText(QStringLiteral("Fim:"));
    Etapa->setText(QStringLiteral("Aguarde..."));
    Etapa->setVisible(true);
    QElapsedTimer pintura;
    pintura.start();
    // The window is painted and "&Sair" answered a few times a second.
    c.aoProgredir = [&](const ProgressoInventario& pr) {
        // Steps less than 100 ms after the last painting are dropped, so painting, at most ten
        // times a second, does not slow the build.
        if (pintura.elapsed() < 100)
            return;
        pintura.restart();
        Etapa->setText(pr.etapa);
        // A progress bar whose minimum and maximum are both 0 shows a busy animation, so a step
        // without a total gets a maximum of 1.
        Barra->setMaximum(std::max(1, pr.maximo));
        Barra->setValue(pr.posicao);
        LblContador->setText(pr.maximo > 0 ? QString::number(pr.posicao) : QString());
        // This is where a click on "&Sair" gets through. Other clicks would get through too, which
        // is why the build and output buttons are disabled around executa.
        QCoreApplication::processEvents();
    };
    c.interromper = [this] { return interromper_; };
    // Cleared before the run, or a stop asked for in an earlier build would end this one at once.
    interromper_ = false;
    // Set before executa, because BtnSairClick can run inside it and has to know that a build is
    // going on.
    construindo_ = true;
    ResultadoInventario r;
    {
        core::Ampulheta ampulheta;
        for (QWidget* w : std::initializer_list<QWidget*>{BtnImp, BtnVis, BtnPlanilha, BtnCSV, BtnPosCorte})
            w->setEnabled(false);
        r = c.executa();
        // BtnPosCorte is left out here; FormShow below enables it if there is a Corte date.
        for (QWidget* w : std::initializer_list<QWidget*>{BtnImp, BtnVis, BtnPlanilha, BtnCSV})
            w->setEnabled(true);
    }
    construindo_ = false;
    LblFim->setText(QStringLiteral("Fim: ") + relogio.pegaDataHora().toString(QStringLiteral("hh:mm:ss")));
    Barra->setValue(0);
    if (r.criado) {
        Etapa->setText(QStringLiteral("Processo concluido"));
        ui::showMessage(r.mensagem, kCaptionInventario);
        // Products missing from the register are no failure: the inventory exists and they are
        // named in a second message.
        if (!r.semCadastro.isEmpty())
            ui::warning(QStringLiteral("Produtos sem cadastro, incluídos sem título e sem valor:\r")
                            + r.semCadastro.join(QStringLiteral(", ")),
                        kCaptionInventario);
    } else {
        Etapa->setVisible(false);
        ui::warning(r.mensagem, kCaptionInventario);
    }
    FormShow();
    // The close asked for during the build happens here, when executa has returned and no callback
    // can reach the window any more.
    if (interromper_)
        close();
}

void TFrmInventario::BtnSairClick()
{
    // During a build "&Sair" stops it; the screen closes once it was rolled back.
    if (construindo_) {
        // Raises the flag that the build reads through c.interromper. Closing at once would pull
        // the window from under aoProgredir, which still writes to its labels.
        interromper_ = true;
        return;
    }
    TFrmModFiltro::BtnSairClick();
}

// The workbook, the CSV and the printed report take their source from here, so the same choices
// give them the same table, branch and order.
FonteInventario TFrmInventario::fonte() const
{
    FonteInventario f;
    f.especie = especie();
    f.filial = core::principal().vFilial;
    f.agrupaFiliais = agrupa();
    f.porCodigo = Ordem->currentIndex() == 2;
    return f;
}

QString TFrmInventario::textoData() const
{
    return dtFim->text();
}

// The annual and Corte kinds show their stored date, and without one they fall back to the date on
// the screen. A chosen publisher is added at the end, as in "Inventário: 31/03/26 - ED0001 EDITORA
// UM".
QString TFrmInventario::CabecalhoRelatorio() const
{
    QString c;
    switch (tipo()) {
    case TipoRel::Contabil:
        if (especie() == Especie::Corte && datas_.corte.isValid())
            c = QStringLiteral("Inventário de Corte: ") + dataInventario(datas_.corte);
        else if (especie() == Especie::Anual && datas_.anual.isValid())
            c = QStringLiteral("Inventário Anual: ") + dataInventario(datas_.anual);
        else
            c = QStringLiteral("Inventário: ") + textoData();
        break;
    case TipoRel::Consignado: c = QStringLiteral("Inventário - Produtos Consignados: ") + textoData(); break;
    case TipoRel::Interno: c = QStringLiteral("Inventário: ") + textoData(); break;
    }
    const QString editora = EdtEdit->text().trimmed();
    if (!editora.isEmpty())
        c += QStringLiteral(" - ") + editora + QLatin1Char(' ') + LblEditora->text();
    return c;
}

// The workbook and CSV buttons pass themselves as Sender; any other sender leads to the printed
// report.
void TFrmInventario::BtnVisClick(QObject* Sender)
{
    const FonteInventario f = fonte();
    // The breakdown is asked for in accounting outputs except the annual one. The other report
    // types go ahead without it.
    if (tipo() == TipoRel::Contabil && f.especie != Especie::Anual
        && DetalheEmFalta(DM->connection(), f.tabela(), ConstrucaoInventario::TabelaDetalhe(f.especie), f.filial,
                          f.agrupaFiliais)) {
        ui::showMessage(QStringLiteral("Clique em Arquivo e gere um novo inventário, para adequar os dados ao Bloco K."),
                        kCaptionInventario);
        return;
    }
    if (Sender == BtnPlanilha) {
        switch (tipo()) {
        case TipoRel::Contabil: XlsContabil(); break;
        case TipoRel::Consignado: XlsConsig(); break;
        case TipoRel::Interno: XlsInterno(); break;
        }
    } else if (Sender == BtnCSV) {
        switch (tipo()) {
        case TipoRel::Contabil: CSVContabil(); break;
        case TipoRel::Consignado: CSVConsig(); break;
        case TipoRel::Interno: CSVInterno(); break;
        }
    } else {
        relatorio();
    }
    Barra->setValue(0);
    Etapa->setVisible(false);
}

void TFrmInventario::XlsContabil()
{
    planilha(TipoRel::Contabil);
}

void TFrmInventario::XlsConsig()
{
    planilha(TipoRel::Consignado);
}

void TFrmInventario::XlsInterno()
{
    planilha(TipoRel::Interno);
}

void TFrmInventario::CSVContabil()
{
    csv(TipoRel::Contabil);
}

void TFrmInventario::CSVConsig()
{
    csv(TipoRel::Consignado);
}

void TFrmInventario::CSVInterno()
{
    csv(TipoRel::Interno);
}

// The file name is asked for first, so cancelling costs no reading. The inner block ends the
// hourglass before a message is shown.
void TFrmInventario::planilha(TipoRelatorioInventario t)
{
    const QString arquivo = arquivoSaida(QStringLiteral("excel|*.xlsx"), QStringLiteral(".xlsx"));
    if (arquivo.isEmpty())
        return;
    bool ok;
    {
        core::Ampulheta ampulheta;
        // The company name read here goes into the title row of the workbook.
        DM->Empr.open();
        ok = GravaPlanilhaInventario(DM->connection(), fonte(), t, arquivo,
                                     DM->Empr[QStringLiteral("NOME")].asString().trimmed(), textoData());
    }
    if (ok)
        ui::showMessage(QStringLiteral("Planilha gerada com sucesso."), QStringLiteral("Informação"));
    else
        ui::error(QStringLiteral("Não foi possível gravar o arquivo."), QStringLiteral("Erro"));
}

// Works like planilha(), but needs neither the company name nor the date, since the CSV starts
// with its headings.
void TFrmInventario::csv(TipoRelatorioInventario t)
{
    const QString arquivo = arquivoSaida(QStringLiteral("*.CSV"), QStringLiteral(".CSV"));
    if (arquivo.isEmpty())
        return;
    bool ok;
    {
        core::Ampulheta ampulheta;
        ok = GravaCsvInventario(DM->connection(), fonte(), t, arquivo);
    }
    if (ok)
        ui::showMessage(QStringLiteral("Arquivo gerado com sucesso"), kCaptionInventario);
    else
        ui::error(QStringLiteral("Ocorreu um erro na criação do arquivo. Verifique."), QStringLiteral("Erro"));
}

void TFrmInventario::relatorio()
{
    const FonteInventario f = fonte();
    db::Query linhas(&DM->connection());
    // A table name cannot be bound as a parameter, so the one fonte() gives goes into the text;
    // the branch is bound below.
    QString sql = QStringLiteral("select nbook, titulo, ncm, sdant, consig, exame, outs, disp, preco from %1").arg(f.tabela());
    if (!f.agrupaFiliais) {
        sql += QStringLiteral(" where filial = :filial");
    }
    // Several products can share a title, so the code is added to give them a fixed order.
    sql += f.porCodigo ? QStringLiteral(" order by nbook") : QStringLiteral(" order by titulo, nbook");
    linhas.setSql(sql);
    // Bound under the same condition that put the placeholder in the statement, so the two tests
    // have to change together.
    if (!f.agrupaFiliais)
        linhas.setParam(QStringLiteral("filial"), f.filial);
    linhas.open();
    const QString cabecalho = CabecalhoRelatorio();
    // Declared after linhas, so the report form is destroyed before the query it was given.
    std::unique_ptr<core::TFrmModRel> r;
    switch (tipo()) {
    case TipoRel::Contabil: r = std::make_unique<TFrmRInv2>(linhas, cabecalho, this); break;
    case TipoRel::Consignado: r = std::make_unique<TFrmRInv3>(linhas, cabecalho, this); break;
    case TipoRel::Interno: r = std::make_unique<TFrmRInv>(linhas, cabecalho, this); break;
    }
    r->QR.title = windowTitle();
    // The report lives until the end of this method, so the hook has to finish with it before
    // returning.
    if (Apresenta)
        Apresenta(*r);
    else
        r->QRPreview();
}

void TFrmInventario::BtnPosCorteClick()
{
    core::Ampulheta ampulheta;
    // The editor is opened by its registered name, so this screen does not depend on the editor's
    // class.
    core::abreTela({QStringLiteral("TFrmPosCorte"), {}}, QStringLiteral("BtnPosCorteClick"));
}

} // namespace nvx::stock
