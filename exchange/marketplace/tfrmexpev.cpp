/*
 * Screen that collects the criteria for the Estante Virtual product sheet and drives exp_, which
 * does the selecting and the writing. BtnFiltrarClick copies the widgets into a CriteriosExpEV and
 * has exp_ build a selection; BtnGravarClick then writes that selection to the path in EdArq, so
 * filtering has to come first. Criteria are read only while filtering, and a change made
 * afterwards has no effect until the next filter. The default description is loaded from exp_ when
 * the form is built and handed back to it in formClose.
 */
#include "exchange/marketplace/tfrmexpev.h"
#include "catalog/tfrmvisproduto.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/marketplace/arquivosev.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/sheet/gravaplanilha.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::exchange::marketplace {

using core::DM;

// DM is dereferenced in the initializer list, so it must be ready before this form is created.
TFrmExpEV::TFrmExpEV(QWidget* parent) : TFrmBase(parent), exp_(DM->connection())
{
    setObjectName(QStringLiteral("FrmExpEV"));
    setWindowTitle(QStringLiteral("Exportação de Produtos para Estante Virtual"));
    auto* v = new QVBoxLayout(this);
    auto* criterios = new QHBoxLayout;
    // The order of the options matters here and in TipoArq: BtnFiltrarClick tests for index 1, the
    // second entry, and BtnLimparClick goes back to index 0.
    Exportar = new core::GrupoRadio(this, "Exportar", "Exportar:", {"Todos com estoque", "Somente usados"}, 0);
    TipoArq = new core::GrupoRadio(this, "TipoArq", "Tipo de Arquivo:", {"Geral (Substituir)", "Novos (Adicionar)"}, 0);
    criterios->addWidget(Exportar);
    criterios->addWidget(TipoArq);
    auto* estoque = new QGridLayout;
    EstMin = new QLineEdit(QStringLiteral("1"), this);
    EstMin->setObjectName(QStringLiteral("EstMin"));
    EstMin->setToolTip(QStringLiteral("Digite o estoque mínimo pra gerar planilha"));
    EstMax = new QLineEdit(QStringLiteral("0"), this);
    EstMax->setObjectName(QStringLiteral("EstMax"));
    EstMax->setToolTip(
        QStringLiteral("Digite a qtde máximo por produto a ser informado. Zero = informar estoque disponível"));
    estoque->addWidget(core::CriaRotulo(this, "LblEstMin", "Est Mínimo"), 0, 0);
    estoque->addWidget(EstMin, 0, 1);
    estoque->addWidget(core::CriaRotulo(this, "LblEstMax", "Qt Max Prod"), 1, 0);
    estoque->addWidget(EstMax, 1, 1);
    criterios->addLayout(estoque);
    v->addLayout(criterios);
    v->addWidget(core::CriaRotulo(this, "LblDescricao", "Descrição padrão para Livros Novos:"));
    DescricaoNovo = new QPlainTextEdit(this);
    DescricaoNovo->setObjectName(QStringLiteral("DescricaoNovo"));
    v->addWidget(DescricaoNovo);
    AdicionaSinopse = new QCheckBox(QStringLiteral("Adicionar sinopse após a descrição dos livros"), this);
    AdicionaSinopse->setObjectName(QStringLiteral("AdicionaSinopse"));
    AdicionaSinopse->setChecked(true);
    v->addWidget(AdicionaSinopse);
    auto* arq = new QHBoxLayout;
    EdArq = new QLineEdit(this);
    EdArq->setObjectName(QStringLiteral("EdArq"));
    BDir = core::CriaBotaoSeletor(this, "BDir", "...", "Selecione o endereço/nome da planilha");
    arq->addWidget(EdArq, 1);
    arq->addWidget(BDir);
    v->addLayout(arq);
    auto* gauge = new QHBoxLayout;
    LblGauge = core::CriaRotulo(this, "LblGauge", "Gravação");
    Barra = new QProgressBar(this);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setValue(0);
    LblQtde = core::CriaRotulo(this, "LblQtde", "0");
    gauge->addWidget(LblGauge);
    gauge->addWidget(Barra, 1);
    gauge->addWidget(LblQtde);
    v->addLayout(gauge);
    auto* botoes = new QHBoxLayout;
    BtnFiltrar = core::CriaBotao(this, "BtnFiltrar", "&Filtrar", 5);
    BtnGravar = core::CriaBotao(this, "BtnGravar", "&Planilha", 4);
    BtnLimpar = core::CriaBotao(this, "BtnLimpar", "&Limpar", 9);
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "&Sair", 3);
    botoes->addStretch();
    for (QPushButton* b : {BtnFiltrar, BtnGravar, BtnLimpar, BtnCancelar})
        botoes->addWidget(b);
    v->addLayout(botoes);
    resize(640, 420);
    LISTA_IMAGENS(this);
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnGravar, [this] { BtnGravarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BDir, [this] { BDirClick(); });
    Liga(BtnCancelar, [this] { close(); });

    // formClose hands back whatever this box holds, so without this load, closing an untouched
    // form would pass on an empty description.
    DescricaoNovo->setPlainText(exp_.descricaoNovo());
}

TFrmExpEV::~TFrmExpEV() = default;

// Surrounding blanks are trimmed, so " 12 " gives 12, while an empty edit or "1,5" fails. On
// failure valor has already been overwritten with 0, so callers must look at the result before
// using it.
bool TFrmExpEV::inteiro(QLineEdit* e, int& valor)
{
    bool ok = false;
    valor = e->text().trimmed().toInt(&ok);
    if (ok)
        return true;
    ui::warning(QStringLiteral("Digite um número inteiro."));
    e->setFocus();
    return false;
}

void TFrmExpEV::BtnFiltrarClick()
{
    CriteriosExpEV c;
    // The test stops at the first bad edit, so the user gets one warning at a time. Returning here
    // leaves exp_ and its current selection alone.
    if (!inteiro(EstMin, c.estMin) || !inteiro(EstMax, c.estMax))
        return;
    c.somenteUsados = Exportar->currentIndex() == 1;
    c.novos = TipoArq->currentIndex() == 1;
    c.descricaoNovo = DescricaoNovo->toPlainText();
    c.sinopse = AdicionaSinopse->isChecked();
    int total = 0;
    {
        // The inner block ends the life of the hourglass before the message about an empty result
        // can open.
        core::Ampulheta ampulheta;
        // Only the "Novos" choice announces an analysis stage; the label returns to "Gravação" as
        // soon as filtra is done.
        if (c.novos)
            LblGauge->setText(QStringLiteral("Análise"));
        total = exp_.filtra(c);
        LblGauge->setText(QStringLiteral("Gravação"));
        Barra->setValue(0);
    }
    if (total == 0) {
        LblQtde->setText(QStringLiteral("0"));
        ui::ui().message(QStringLiteral("Informação"), QStringLiteral("Não há produtos com estes critérios."),
                         ui::Icon::Information);
        return;
    }
    LblQtde->setText(formatNumber(total, 0));
}

void TFrmExpEV::BtnGravarClick()
{
    // Checked before the destination, so a user who has not filtered is told so before anything
    // about the file.
    if (!exp_.temSelecao()) {
        ui::ui().message(QStringLiteral("Erro"), QStringLiteral("Filtre os registros antes de continuar."), ui::Icon::Error);
        return;
    }
    if (!DestinoValido(EdArq))
        return;
    // The product card fetches the synopses; made on first use, kept for the run.
    std::unique_ptr<catalog::TFrmVisProduto> ficha;
    // Handed to grava to turn an ISBN into synopsis text. It holds ficha by reference, so it is
    // valid only while this method runs.
    const auto sinopse = [this, &ficha](const QString& isbn) {
        if (!ficha) {
            // The card has this form as parent but is owned by ficha, which destroys it when the
            // method ends; Qt then takes it off the parent's child list, so it is not deleted
            // twice.
            ficha = std::make_unique<catalog::TFrmVisProduto>(this);
            ficha->hide();
        }
        // The same card serves one book after another, so the previous synopsis is dropped first
        // and cannot be returned for the next ISBN.
        ficha->Sinopse->clear();
        ficha->IncluiSinopse(isbn);
        return ficha->Sinopse->toPlainText();
    };
    QString naoIncluidos;
    bool gravado = false;
    {
        core::Ampulheta ampulheta;
        // The bar's range is the size of the selection, the scale against which the progress
        // callback's i is shown.
        Barra->setMaximum(int(exp_.selecao().size()));
        gravado = exp_.grava(EdArq->text().trimmed(), sinopse,
                             [this](int i, const QString& nbook) {
                                 LblGauge->setText(nbook);
                                 Barra->setValue(i);
                                 // Lets the label and bar repaint while grava holds the thread.
                                 // Clicks and keys stay queued, so Filtrar cannot change the
                                 // selection in the middle of the writing.
                                 QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                             },
                             naoIncluidos);
        // The callback left the last nbook in the label.
        LblGauge->setText(QStringLiteral("Gravação"));
    }
    Barra->setValue(0);
    // A failure outranks the text in naoIncluidos, which in turn replaces the plain success
    // message; only one of the three is shown.
    if (!gravado)
        ui::ui().message(QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo."), ui::Icon::Error);
    else if (!naoIncluidos.isEmpty())
        ui::ui().message(QStringLiteral("Informação"), naoIncluidos, ui::Icon::Information);
    else
        ui::ui().message(QStringLiteral("Informação"), QStringLiteral("Arquivo gerado com sucesso."), ui::Icon::Information);
}

// Stock limits, description, synopsis option and the selection in exp_ are left as they are.
void TFrmExpEV::BtnLimparClick()
{
    Exportar->setCurrentIndex(0);
    TipoArq->setCurrentIndex(0);
    EdArq->clear();
}

void TFrmExpEV::BDirClick()
{
    const QString arquivo = sheet::ComExtensaoXlsx(
        ui::ui().saveFileName(QStringLiteral("Planilha"), QString(), QStringLiteral("Planilha Excel (*.xlsx)")));
    // An empty name keeps the path already in the edit.
    if (!arquivo.isEmpty())
        EdArq->setText(arquivo);
}

// Hands over the text as it stands at closing, whether or not a filter or a sheet was run.
void TFrmExpEV::formClose()
{
    exp_.gravaDescricaoNovo(DescricaoNovo->toPlainText());
}

} // namespace nvx::exchange::marketplace
