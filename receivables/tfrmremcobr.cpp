/*
 * Takes a collection file through three steps, each enabling the next. Filtering fills filtro_ and
 * unlocks the build button. Building turns filtro_ into arquivo_ in memory and opens the
 * destination, which unlocks the write button. Writing hands both to GravaCobranca and closes the
 * form. Fields already used are disabled as the steps advance, so the result held always matches
 * what the screen shows, and the close check relies on destino_ and gravado_ to know whether a
 * created file is still unwritten.
 */
#include "receivables/tfrmremcobr.h"
#include "boleto/legacy/banks/registrofixo.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"
#include "receivables/arquivoremessa.h"
#include "receivables/etaparemessa.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::receivables {

using core::DM;

TFrmRemCobr::TFrmRemCobr(QWidget* parent) : core::TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmRemCobr"));
    setWindowTitle(QStringLiteral("Remessa de Cobrança"));
    setToolTip(windowTitle());
    setFixedSize(620, 420);
    auto* g = new QGridLayout;
    g->addWidget(core::CriaRotulo(this, "LblProcesso", "Arquivo Remessa de Cobrança"), 0, 0, 1, 4);
    const auto campo = [&](int linha, int coluna, const char* nome, const char* rotulo) {
        g->addWidget(core::CriaRotulo(this, "", rotulo), linha, coluna);
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        g->addWidget(e, linha, coluna + 1);
        return e;
    };
    EdtInicio = campo(1, 0, "EdtInicio", "Período");
    EdtFim = campo(1, 2, "EdtFim", "até");
    Pessoa = new core::GrupoRadio(this, "Pessoa", "Pessoa", {"Ambos", "Física", "Jurídica"}, 0);
    g->addWidget(Pessoa, 2, 0, 1, 2);
    BtnFiltrar = core::CriaBotao(this, "BtnFiltrar", "&Filtrar", 5);
    BtnFiltrar->setAutoDefault(false);
    g->addWidget(BtnFiltrar, 2, 3);
    g->addWidget(core::CriaRotulo(this, "", "Padrão"), 3, 0);
    PadraoArq = new QComboBox(this);
    PadraoArq->setObjectName(QStringLiteral("PadraoArq"));
    PadraoArq->setToolTip(QStringLiteral("Selecione o padrão (Layout) do arquivo"));
    PadraoArq->addItems({QStringLiteral("SENARC"), QStringLiteral("GNN")});
    // Starts with no pattern chosen, so currentText() is empty and BtnOKClick stops until the user
    // picks one.
    PadraoArq->setCurrentIndex(-1);
    g->addWidget(PadraoArq, 3, 1);
    NomeArq = campo(4, 0, "NomeArq", "Arquivo");
    BtnSelArq = core::CriaBotao(this, "BtnSelArq", "...", 0, "Selecione o arquivo");
    BtnSelArq->setAutoDefault(false);
    g->addWidget(BtnSelArq, 4, 2);
    // Adds one caption, count and value row. The label pointers come in by reference because the
    // lambda itself assigns the member fields.
    const auto par = [&](int linha, const char* rotulo, const char* q, const char* v, QLabel*& qt, QLabel*& vl) {
        g->addWidget(core::CriaRotulo(this, "", rotulo), linha, 0);
        qt = core::CriaRotulo(this, q, "0");
        vl = core::CriaRotulo(this, v, "0,00");
        g->addWidget(qt, linha, 1);
        g->addWidget(vl, linha, 2);
    };
    g->addWidget(core::CriaRotulo(this, "", "Boletos a serem enviados"), 5, 0, 1, 3);
    par(6, "Atrasados no período:", "QtdeAtr", "ValorAtr", QtdeAtr, ValorAtr);
    par(7, "Atrasados após período:", "QtdeAtr2", "ValorAtr2", QtdeAtr2, ValorAtr2);
    par(8, "Não vencidos:", "QtdeNvc", "ValorNvc", QtdeNvc, ValorNvc);
    par(9, "Total de Boletos:", "Qtde", "Valor", Qtde, Valor);
    g->addWidget(core::CriaRotulo(this, "", "Total de Pedidos:"), 10, 0);
    Total = core::CriaRotulo(this, "Total", "0");
    g->addWidget(Total, 10, 1);
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    LblOp = core::CriaRotulo(this, "LblOp");
    g->addWidget(LblOp, 11, 0);
    g->addWidget(Barra1, 11, 1, 1, 3);
    // The cast is unchecked: it needs the base form to be laid out by a QVBoxLayout. Index 0 puts
    // these fields above whatever the base already placed there.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, g, 1);
    BtnOK->setText(QStringLiteral("Boletos"));
    BtnOK->setToolTip(QStringLiteral("Gera o arquivo"));
    // Stays off until a filter finds orders, as BtnOKClick builds from filtro_ without testing it.
    BtnOK->setEnabled(false);
    BtnCancelar->setText(QStringLiteral("Sair"));
    BtnGravar = core::CriaBotao(Panel1, "BtnGravar", "Gravar", 0, "Grava o arquivo");
    BtnGravar->setEnabled(false);
    BtnGravar->setGeometry(123, 8, 82, 25);
    BtnCancelar->setGeometry(216, 8, 82, 25);
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnGravar, [this] { BtnGravarClick(); });
    Liga(BtnSelArq, [this] {
        const QString nome = ui::ui().openFileName(QStringLiteral("Selecione o arquivo"), QString(),
                                                   QStringLiteral("Arquivo texto|*.txt"));
        // An empty name keeps whatever was already typed in the field.
        if (!nome.isEmpty())
            NomeArq->setText(nome);
    });
    core::LISTA_IMAGENS(this);
}

TFrmRemCobr::~TFrmRemCobr() = default;

// A search with bad dates or no orders leaves the criteria open for another try. One that finds
// orders locks them, so a different period needs the form opened again.
void TFrmRemCobr::BtnFiltrarClick()
{
    QDate inicio, fim;
    if (!Bib::TentaConverteData(EdtInicio->text(), &inicio) || !Bib::TentaConverteData(EdtFim->text(), &fim)) {
        ui::showMessage(u8("Data inválida"));
        return;
    }
    core::Ampulheta ampulheta;
    // The last argument is two days before the server's date, not the workstation's: on 10 March
    // it passes 8 March.
    filtro_ = FiltraCobranca(DM->connection(), inicio, fim, Pessoa->currentIndex(), core::agoraServidor().date().addDays(-2));
    if (filtro_.pedidos.empty()) {
        // Switched off by hand because ampulheta is still in scope while the message is open.
        ampulheta.desliga();
        ui::showMessage(QStringLiteral("Não existem boletos com estes critérios"));
        return;
    }
    // Locked so that filtro_, which the later steps use, keeps matching the period and person type
    // shown.
    for (QWidget* w : std::initializer_list<QWidget*>{Pessoa, EdtInicio, EdtFim, BtnFiltrar})
        w->setEnabled(false);
    const auto mostra = [](QLabel* q, QLabel* v, int qt, Currency vl) {
        q->setText(formatNumber(qt, 0));
        v->setText(formatMoney(vl.toDouble(), 2));
    };
    mostra(QtdeAtr, ValorAtr, filtro_.qtAtr, filtro_.vlAtr);
    mostra(QtdeAtr2, ValorAtr2, filtro_.qtAtr2, filtro_.vlAtr2);
    mostra(QtdeNvc, ValorNvc, filtro_.qtNvc, filtro_.vlNvc);
    // The three groups are added up here: 3 late in the period, 2 late after it and 5 not due show
    // 10 boletos, with the value summed the same way.
    mostra(Qtde, Valor, filtro_.qtAtr + filtro_.qtAtr2 + filtro_.qtNvc, filtro_.vlAtr + filtro_.vlAtr2 + filtro_.vlNvc);
    // Counts the entries of pedidos, that is orders, whereas Qtde sums boletos.
    Total->setText(QString::number(filtro_.pedidos.size()));
    BtnOK->setEnabled(true);
}

// Cheap checks come first, then the file is built in memory, and the destination is created last.
// An early return leaves the buttons as they were, so the user can correct the entry and press
// again.
void TFrmRemCobr::BtnOKClick()
{
    const QString padrao = PadraoArq->currentText();
    if (padrao.isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione o padrão do arquivo antes de continuar"));
        return;
    }
    const QString nome = NomeArq->text().trimmed();
    if (nome.isEmpty()) {
        ui::showMessage(QStringLiteral("Digite/Selecione o arquivo de remessa antes de continuar"));
        return;
    }
    // Only the agency's own patterns make a file.
    if (!PadraoCobranca(padrao))
        return;
    // Asked before anything is built, so a refusal costs nothing and leaves the existing file
    // alone.
    if (QFileInfo::exists(nome) && !ui::confirm(u8("O arquivo %1 já existe. Substituir?").arg(nome)))
        return;
    QString erro;
    {
        core::Ampulheta ampulheta;
        LblOp->setText(QStringLiteral("Criando arquivo de remessa..."));
        // FalhaDaEtapa runs the step and gives back its error text; an empty text means success.
        // The inner block ends the hourglass before that text is shown.
        erro = FalhaDaEtapa([&] {
            arquivo_ = MontaArquivoCobranca(DM->connection(), filtro_, padrao, DM->Empr[QStringLiteral("CGC")].asString(),
                                            DM->Empr[QStringLiteral("RAZSOCIAL")].asString().trimmed(),
                                            core::agoraServidor().date());
        });
        LblOp->clear();
    }
    if (!erro.isEmpty()) {
        ui::showMessage(erro);
        return;
    }
    // Warnings do not stop the file by themselves: they are shown together, one blank line apart,
    // and the user decides. Saying no returns before the destination is created.
    if (!arquivo_.avisos.isEmpty() && !ui::confirm(arquivo_.avisos.join(QStringLiteral("\r\r")) + QStringLiteral("\r\rGravar o arquivo assim?")))
        return;
    // Held in a local until cria() succeeds, so destino_ is set only for a destination that was
    // really created. BtnGravarClick and formCloseQuery both read it that way.
    auto destino = std::make_unique<ArquivoRemessa>(nome);
    if (!destino->cria()) {
        ui::showMessage(u8("Ocorreu um erro na criação do arquivo"));
        return;
    }
    destino_ = std::move(destino);
    // From here the name and pattern must not change, since arquivo_ was built for this pattern
    // and destino_ was opened on this name.
    for (QWidget* w : std::initializer_list<QWidget*>{NomeArq, BtnSelArq, PadraoArq, BtnOK})
        w->setEnabled(false);
    BtnGravar->setEnabled(true);
}

// On failure destino_ and arquivo_ are kept and gravado_ stays false, so the button can be pressed
// again and closing the form still asks first.
void TFrmRemCobr::BtnGravarClick()
{
    if (!destino_)
        return;
    QString erro;
    {
        core::Ampulheta ampulheta;
        LblOp->setText(QStringLiteral("Gravando arquivo de remessa..."));
        // The text and its instalments go in one call, so that the file and the database records
        // are handled together rather than as two steps here.
        erro = FalhaDaEtapa(
            [&] { GravaCobranca(DM->connection(), *destino_, cobranca::TextoArquivo(arquivo_.linhas), arquivo_.parcelas); });
        LblOp->clear();
    }
    if (!erro.isEmpty()) {
        ui::showMessage(erro);
        return;
    }
    // Set before the modal result, so that a close check run by closing the form passes without a
    // question.
    gravado_ = true;
    setModalResult(ui::mrOk);
}

// Closes at once when the file was written or none was created. In between, with a destination
// created but not written, SaiSemGravar() decides.
bool TFrmRemCobr::formCloseQuery()
{
    if (gravado_ || !destino_)
        return true;
    if (!SaiSemGravar())
        return false;
    // Released only once leaving was accepted; a second close check then returns true straight
    // away.
    destino_.reset();
    return true;
}

} // namespace nvx::receivables
