/*
 * Runs the screen that edits TABICMS through the shared dataset DM->TabICMS and refreshes it from
 * a downloaded rate file. State code and name are bound to the dataset, but the two rates are
 * plain text: they are filled once the base class has opened the record page, and parsed and
 * written back before the base class posts. The refresh checks versions, downloads into a
 * temporary folder, reads the file and then applies its rows over the connection, so the dataset
 * has to be refreshed afterwards. The table date on the picker is read from VER_IMPOSTOS at
 * opening and after each applied refresh.
 */
#include "invoicing/headers/tfrmtabicms.h"
#include "core/forms/componentes.h"
#include "core/forms/glifos.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/ftp/tfrmftp.h"
#include "invoicing/headers/tabelaicms.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <stdexcept>

namespace nvx::invoicing {

using core::DM;

namespace {

const char* const kTituloAtualizacao = "Atualização ICMS";

// Gives two decimals with a comma, so 7.5 is shown as "7,50", a form leAliquota reads back.
QString formataAliquota(const QVariant& v)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
}

// A rate typed on the record page: "," or "." as decimal point.
bool leAliquota(const QString& texto, double& valor)
{
    // With commas turned into points the C locale does the parsing: "17,5" gives 17.5, while
    // "1.234,5" becomes "1.234.5" and is refused. Empty text fails too, so a blank rate can't be
    // confirmed as zero.
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    valor = QLocale::c().toDouble(t, &ok);
    return ok && AliquotaICMSValida(valor);
}

// Puts the label at y and the edit 18 pixels below it. The label is 60 pixels wider than the edit,
// which leaves room for a title longer than a narrow field. The parent owns both widgets.
QLineEdit* campo(QWidget* pai, const char* nome, const char* titulo, int x, int y, int largura, int tamanho)
{
    core::CriaRotulo(pai, QByteArray(QByteArray("Lb") + nome).constData(), titulo)->setGeometry(x, y, largura + 60, 16);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(tamanho);
    e->setGeometry(x, y + 18, largura, 22);
    return e;
}

} // namespace

TFrmTabICMS::TFrmTabICMS(QWidget* parent) : TFrmManPageControl(&DM->TabICMS, parent)
{
    setObjectName(QStringLiteral("FrmTabICMS"));
    const QString uf = DM->Empr.active() ? DM->Empr[QStringLiteral("ESTADO")].asString().trimmed() : QString();
    setWindowTitle(u8("Cadastro de ICMS") + u8(" - Estado: ") + uf);
    resize(560, 420);
    core::LISTA_IMAGENS(this);
    // The dataset belongs to DM and may already be open, so it is opened only when needed.
    if (!DM->TabICMS.active())
        DM->TabICMS.open();
    DM->TabICMS.setIndexFieldNames(QStringLiteral("CODIGO"));
    Modelo()->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("ALIQ"), QStringLiteral("ALIQINT")},
                         {QStringLiteral("UF"), QStringLiteral("Nome"), QStringLiteral("Interestadual"), QStringLiteral("Interna")});
    BtnVisualizar->hide();
    LbPesquisa->setText(QStringLiteral("Nome:"));

    // "I&CMS" takes the place of the picker's cancel button.
    QObject::disconnect(BtnCancelar2, nullptr, nullptr, nullptr);
    BtnCancelar2->setText(u8("I&CMS"));
    BtnCancelar2->setToolTip(u8("Atualiza Tabela de ICMS"));
    BtnCancelar2->show();
    Liga(BtnCancelar2, [this] { BtnCancelar2Click(); });
    core::CriaRotulo(Painel, "LblAtualizada", "Atualizada:")->setGeometry(390, 62, 70, 16);
    LblDtICMS = core::CriaRotulo(Painel, "LblDtICMS", "");
    LblDtICMS->setGeometry(462, 62, 90, 16);

    auto* ficha = new QWidget;
    ficha->setObjectName(QStringLiteral("PnFicha"));
    // The cast is unchecked: the record page's layout must be a QBoxLayout. The spacing takes
    // position 0, which is why the panel goes in at 1.
    auto* layout = static_cast<QBoxLayout*>(TbsFicha->layout());
    layout->insertSpacing(0, 40);
    layout->insertWidget(1, ficha, 1);
    DBEdit1 = campo(ficha, "DBEdit1", "Estado", 16, 0, 40, 2);
    core::Maiusculas(DBEdit1);
    DBEdit2 = campo(ficha, "DBEdit2", "Nome", 70, 0, 260, 30);
    core::Maiusculas(DBEdit2);
    DBALIQ = campo(ficha, "DBALIQ", "Aliq Inter Estadual", 16, 48, 80, 6);
    DBAliqInt = campo(ficha, "DBAliqInt", "Aliq Interna:", 140, 48, 80, 6);
    // Only these two edits are bound. The rates stay unbound because their text passes through
    // formataAliquota and leAliquota; binding them as well would give each rate two writers.
    VinculaCampo(DBEdit1, QStringLiteral("CODIGO"));
    VinculaCampo(DBEdit2, QStringLiteral("NOME"));
    mostraVersao();
}

void TFrmTabICMS::mostraVersao()
{
    const QVariant v = DM->connection().scalar(QStringLiteral("select DTICMS from VER_IMPOSTOS"));
    // A null or invalid date leaves the label blank.
    LblDtICMS->setText(v.isNull() || !v.toDate().isValid() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy")));
}

void TFrmTabICMS::mostraAliquotas()
{
    // A new record starts with blank rates instead of "0,00", so both must be typed before
    // Confirmar accepts them.
    const bool novo = DM->TabICMS.state() == db::DataSetState::Insert;
    DBALIQ->setText(novo ? QString() : formataAliquota(DM->TabICMS[QStringLiteral("ALIQ")].value()));
    DBAliqInt->setText(novo ? QString() : formataAliquota(DM->TabICMS[QStringLiteral("ALIQINT")].value()));
}

void TFrmTabICMS::Incluir()
{
    // The base call comes first because the dataset state and the page shown are read after it; if
    // the record page did not open, the rate edits are left alone.
    TFrmManPageControl::Incluir();
    if (NaFicha())
        mostraAliquotas();
}

void TFrmTabICMS::Alterar()
{
    TFrmManPageControl::Alterar();
    if (NaFicha())
        mostraAliquotas();
}

void TFrmTabICMS::Confirmar()
{
    if (DM->TabICMS.editing()) {
        double aliq = 0, interna = 0;
        // Both rates are parsed before either is stored, so a bad second rate doesn't leave the
        // first one changed in the record.
        if (!leAliquota(DBALIQ->text(), aliq) || !leAliquota(DBAliqInt->text(), interna)) {
            // The first rate is parsed again to choose the focus: if it is good, the second must
            // be the bad one.
            ui::warning(u8("A alíquota deve estar entre 0 e 100"), u8("Atenção!"));
            (leAliquota(DBALIQ->text(), aliq) ? DBAliqInt : DBALIQ)->setFocus();
            return;
        }
        DM->TabICMS[QStringLiteral("ALIQ")].setValue(aliq);
        DM->TabICMS[QStringLiteral("ALIQINT")].setValue(interna);
    }
    TFrmManPageControl::Confirmar();
}

void TFrmTabICMS::BtnCancelar2Click()
{
    if (ui::ui().message(u8("Aliquotas ICMS"),
                         u8("Esta rotina faz download da tabela atualizada do ICMS,") + QLatin1Char('\r')
                             + u8("A internet deverá estar conectada. Continuar?"),
                         ui::Icon::Question, ui::Yes | ui::No)
        == ui::Yes)
        AtualizaICMS();
}

int TFrmTabICMS::AtualizaICMS()
{
    core::Ampulheta ampulheta;
    exchange::TFrmFtp ftp(this);
    ftp.setWindowTitle(u8("Atualização de ICMS"));
    ftp.LblStatus->setText(u8("Checando versão da tabela..."));
    ftp.show();
    QApplication::processEvents();
    const auto falha = [](const char* texto) { ui::ui().message(u8(kTituloAtualizacao), u8(texto), ui::Icon::Error); };

    // Nothing of the server lands in the shared update folder: the files go to a
    // folder of this run only, removed with it.
    QTemporaryDir temporaria;
    if (!temporaria.isValid()) {
        falha("Erro ao baixar tabela ICMS.");
        return -1;
    }
    const QString pasta = temporaria.path() + QLatin1Char('/');
    QString versaoIbpt;
    QDate dtIbpt, dtCest, dtIcms, dtFcp;
    // Zero means there is nothing newer and ends the run, a negative result ends it as a failure,
    // and a positive one goes on to the download. dtIcms, filled here, is later handed to
    // AplicaTabelaICMS with the rows.
    const int r = ftp.Checa_VerImp(QStringLiteral("Tabelas"), pasta, pasta, QStringLiteral("ICMS"),
                                   QStringLiteral("Normal"), versaoIbpt, dtIbpt, dtCest, dtIcms, dtFcp);
    if (r == 0) {
        ftp.Desconectar();
        ui::showMessage(u8("Tabela atualizada"));
        return 0;
    }
    if (r < 0) {
        ftp.Desconectar();
        return -1;
    }

    ftp.LblStatus->setText(u8("Atualizando Tabela de ICMS..."));
    ftp.Barra1->setValue(0);
    QApplication::processEvents();
    const QString uf = DM->Empr.active() ? DM->Empr[QStringLiteral("ESTADO")].asString().trimmed() : QString();
    // For a company in SP the name is "ICMS_SP.TXT".
    const QString arquivo = QStringLiteral("ICMS_") + uf + QStringLiteral(".TXT");
    // Connects again only if the version check did not leave the connection open.
    if (!ftp.Conectado() && !ftp.Conectar(QStringLiteral("Tabelas"))) {
        falha("Erro ao acessar servidor.");
        return -1;
    }
    const bool baixou = ftp.Baixar(pasta, arquivo);
    // Disconnecting before the result is tested closes the connection on both outcomes.
    ftp.Desconectar();
    if (!baixou) {
        falha("Erro ao baixar tabela ICMS.");
        return -1;
    }
    try {
        // The file is read in full before a row is applied, so an exception while reading leaves
        // the table as it was.
        const std::vector<LinhaICMS> linhas = LeTabelaICMS(QDir(pasta).filePath(arquivo));
        AplicaTabelaICMS(DM->connection(), linhas, dtIcms, [&ftp](int feito, int total) {
            ftp.Barra1->setMaximum(total);
            ftp.Barra1->setValue(feito);
            // Events are processed at every tenth row and at the last: with 27 rows, at 10, 20 and
            // 27.
            if (feito % 10 == 0 || feito == total)
                QApplication::processEvents();
        });
    } catch (const std::exception& e) {
        ui::ui().message(u8(kTituloAtualizacao), QString::fromUtf8(e.what()), ui::Icon::Error);
        return -1;
    }
    DM->TabICMS.refresh();
    DM->TabICMS.first();
    mostraVersao();
    ftp.hide();
    ui::showMessage(u8("Tabela atualizada"));
    return 1;
}

} // namespace nvx::invoicing
