/*
 * Takes a bank's boleto return file from choice to result on one screen. The constructor fills
 * `DBSetBol` from `configbol`; the chosen row gives the settings code, whose first three
 * characters are used as the bank number, and the radio buttons give the layout. `BtnOKClick`
 * checks these choices, locks the buttons and calls `processa`, which recognises the lines,
 * refuses content already processed, parses the file and then applies it through the shared `DM`
 * connection. A failure travels up as an exception and is written to the history by `BtnOKClick`.
 * The history in `Memo` can be saved afterwards under a name derived from `nomeArquivo_`.
 */
#include "receivables/tfrmretbolcred.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_sql.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "receivables/retornos/aplicacaoretorno.h"
#include "receivables/retornos/camposretorno.h"
#include "receivables/retornos/leitoresretorno.h"
#include "receivables/retornos/ocorrenciasitau.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

namespace nvx::receivables {

using nvx::core::DM;

namespace {

// Uses the workstation's clock, as these times appear just in the on-screen history. The moment
// handed to the write-off comes from the server clock instead, see `processa`.
QString horaRetorno()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm"));
}

} // namespace

TFrmRetBolCred::TFrmRetBolCred(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmRetBolCred"));
    setWindowTitle(QStringLiteral("Retorno do Banco - Boletos"));
    setFixedSize(600, 520);
    CriaCabecalhoProcesso(this, 0, QStringLiteral("Retorno de Boletos"), BtnProcesso, LblProcesso);

    nvx::core::CriaRotulo(this, "LblBcCart", "Bc/Cart", QRect(16, 44, 80, 16));
    DBSetBol = new QComboBox(this);
    DBSetBol->setObjectName(QStringLiteral("DBSetBol"));
    DBSetBol->setGeometry(16, 60, 110, 22);
    // The list shows code and name, 8 rows, 300 pixels wide; the control shows the code.
    auto* lista = new QTableView(DBSetBol);
    lista->horizontalHeader()->hide();
    lista->verticalHeader()->hide();
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setShowGrid(false);
    lista->setMinimumWidth(300);
    lista->horizontalHeader()->setStretchLastSection(true);
    // Column 0 holds the code and column 1 the name. The combo displays column 0 by default, and
    // `codigoSetBol` relies on that when it takes the code from the current text.
    DBSetBol->setModel(new QStandardItemModel(0, 2, DBSetBol));
    DBSetBol->setView(lista);
    DBSetBol->setMaxVisibleItems(8);
    LblSetBol = nvx::core::CriaRotulo(this, "LblSetBol", "", QRect(134, 63, 450, 16));

    Tipo = new QGroupBox(QStringLiteral("Tipo"), this);
    Tipo->setObjectName(QStringLiteral("Tipo"));
    Tipo->setGeometry(16, 88, 568, 44);
    auto* tipos = new QHBoxLayout(Tipo);
    // The order of the captions matters: `layout` turns the position of the checked button
    // directly into a `LayoutRetorno` value. A new type has to take the same position here as in
    // the enum.
    for (const char* nome : {"CNAB 400", "CNAB 240", "BB CBR643"})
        tipos->addWidget(new QRadioButton(QString::fromLatin1(nome), Tipo));
    static_cast<QRadioButton*>(tipos->itemAt(0)->widget())->setChecked(true);

    nvx::core::CriaRotulo(this, "LblNomeArq", "Arquivo", QRect(16, 138, 80, 16));
    NomeArq = new QLineEdit(this);
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    NomeArq->setGeometry(16, 154, 536, 22);
    BtnSelArq = nvx::core::CriaBotao(this, "BtnSelArq", "...", 0, "Selecione o arquivo");
    BtnSelArq->setAutoDefault(false);
    BtnSelArq->setGeometry(556, 153, 28, 24);

    nvx::core::CriaRotulo(this, "LblMemo", "Histórico do processamento", QRect(16, 182, 250, 16));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setGeometry(16, 198, 568, 210);
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setGeometry(16, 414, 420, 18);
    Barra1->setValue(0);
    Qtde = nvx::core::CriaRotulo(this, "Qtde", "", QRect(440, 415, 40, 16));
    LblOK = nvx::core::CriaRotulo(this, "LblOK", "Concluído!", QRect(484, 415, 100, 16));
    LblOK->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LblOK->hide();

    BtnOK->setText(QStringLiteral("&Iniciar"));
    BtnCancelar->setText(QStringLiteral("Sai&r"));
    // The parent is `Panel1`, so the position is relative to the panel. With the two moves below,
    // the buttons start at 30, 123 and 216, 93 pixels apart.
    BtnGravar = nvx::core::CriaBotao(Panel1, "BtnGravar", "&Histórico", 0, "Grava o histórico do processamento");
    BtnGravar->setGeometry(216, 8, 82, 25);
    BtnOK->move(30, BtnOK->y());
    BtnCancelar->move(123, BtnCancelar->y());

    MsgOcorrencia = OcorrenciasItau();

    Liga(BtnSelArq, [this] { BtnSelArqClick(); });
    Liga(BtnGravar, [this] { BtnGravarClick(); });
    connect(DBSetBol, &QComboBox::currentIndexChanged, this, [this] { nvx::core::Protegido([this] { DBSetBolChange(); }); });

    // The settings rows of the working branch.
    nvx::db::Query setbol(&DM->connection());
    setbol.setSql(QStringLiteral("select codigo, nome, conta, convenio from configbol where filial=:f order by codigo"));
    setbol.setParam(QStringLiteral("f"), nvx::core::principal().vFilial);
    setbol.open();
    // The change handler is already connected, and a combo selects its first row by itself when
    // rows enter an empty model. Blocking the signals until the constructor ends keeps that from
    // filling `LblSetBol` with a row the user has not chosen.
    const QSignalBlocker quieto(DBSetBol);
    auto* linhas = static_cast<QStandardItemModel*>(DBSetBol->model());
    for (setbol.first(); !setbol.eof(); setbol.next()) {
        auto* codigo = new QStandardItem(setbol[QStringLiteral("CODIGO")].asString());
        // The positions in this list are a contract: 0 name, 1 account, 2 agreement.
        // `DBSetBolChange` reads all three and `processa` takes the account from position 1.
        codigo->setData(QVariantList{setbol[QStringLiteral("NOME")].asString(), setbol[QStringLiteral("CONTA")].asString(),
                                     setbol[QStringLiteral("CONVENIO")].asString()},
                        Qt::UserRole);
        linhas->appendRow({codigo, new QStandardItem(setbol[QStringLiteral("NOME")].asString())});
    }
    lista->resizeColumnToContents(0);
    // Undoes the automatic selection of the first row, so that the user has to choose one before
    // `BtnOKClick` goes on.
    DBSetBol->setCurrentIndex(-1);
    LISTA_IMAGENS(this);
}

void TFrmRetBolCred::formShow()
{
    TFrmPerg::formShow();
    Bib::EditaAxLkp();
}

// Child widgets come back in the order they were created, which makes the index equal to the
// position in the constructor's list: with "CNAB 240" checked the result is `LayoutRetorno(1)`. If
// no button is checked it falls back to CNAB 400.
LayoutRetorno TFrmRetBolCred::layout() const
{
    const QList<QRadioButton*> r = Tipo->findChildren<QRadioButton*>();
    for (int i = 0; i < r.size(); ++i)
        if (r.at(i)->isChecked())
            return LayoutRetorno(i);
    return LayoutRetorno::Cnab400;
}

// An empty string means that no row is selected; callers test for that rather than for the index.
QString TFrmRetBolCred::codigoSetBol() const
{
    return DBSetBol->currentIndex() < 0 ? QString() : DBSetBol->currentText();
}

void TFrmRetBolCred::DBSetBolChange()
{
    if (codigoSetBol().isEmpty())
        return;
    const QVariantList s = DBSetBol->currentData().toList();
    LblSetBol->setText(s.value(0).toString() + u8("    Conta: ") + s.value(1).toString() + u8("    Convênio: ")
                       + s.value(2).toString());
}

// The dialog opens at the name already typed, and a cancelled dialog returns an empty name, which
// leaves the field as it was.
void TFrmRetBolCred::BtnSelArqClick()
{
    const QString arquivo = nvx::ui::ui().openFileName(u8("Selecione o arquivo"), NomeArq->text(), QString());
    if (!arquivo.isEmpty())
        NomeArq->setText(arquivo);
}

void TFrmRetBolCred::BtnGravarClick()
{
    // Replaces the last three characters of the name with TXT: after a run on RETORNO.RET the
    // proposal is MSG_RETORNO.TXT.
    const QString proposto = QStringLiteral("MSG_") + nomeArquivo_.left(nomeArquivo_.size() - 3) + QStringLiteral("TXT");
    QString nome = nvx::ui::ui().saveFileName(u8("Histórico do Processamento"), proposto, QStringLiteral("*.txt"));
    if (nome.isEmpty())
        return;
    // An extension the user typed is kept: "hist" becomes "hist.txt", while "hist.log" stays as it
    // is.
    if (QFileInfo(nome).suffix().isEmpty())
        nome += QStringLiteral(".txt");
    // `QSaveFile` writes to a temporary file and replaces the target at `commit`, so a failed
    // write leaves an earlier history of the same name intact.
    QSaveFile f(nome);
    QByteArray texto;
    // The text is saved in Windows-1252 with CR LF after every line, the last one included.
    for (const QString& linha : Memo->toPlainText().split(QLatin1Char('\n')))
        texto += toWindows1252(linha) + "\r\n";
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.commit())
        nvx::ui::error(u8("Não foi possível gravar o arquivo."));
}

void TFrmRetBolCred::historico(const QString& linha)
{
    Memo->appendPlainText(linha);
}

// Closes the history of a run. `processa` calls it when it ends normally, including for an empty
// or unrecognised file, and `BtnOKClick` calls it when an exception cut the run short.
void TFrmRetBolCred::fim()
{
    historico(QString());
    historico(u8(">>> Fim do processamento: ") + horaRetorno());
}

void TFrmRetBolCred::BtnOKClick()
{
    const QString caminho = NomeArq->text().trimmed();
    if (caminho.isEmpty())
        return;
    const QString codigo = codigoSetBol();
    if (codigo.isEmpty()) {
        nvx::ui::warning(u8("Selecione o banco/carteira do retorno."));
        return;
    }
    // The CBR643 layout belongs to bank 001, so the prefix of the settings code decides: a code
    // starting with 001 passes, one starting with 341 stops here before the history is cleared.
    if (layout() == LayoutRetorno::Cbr643 && codigo.left(3) != QLatin1String("001")) {
        nvx::ui::warning(u8("Este tipo de arquivo é utilizado somente pelo Banco do Brasil"));
        return;
    }
    // Stored before the run starts, so the history of a failed run can also be saved under its
    // name.
    nomeArquivo_ = QFileInfo(caminho).fileName().toUpper();
    LblOK->hide();
    Memo->clear();
    historico(u8("MENSAGENS DO ARQUIVO DE RETORNO ") + nomeArquivo_);
    historico(QString());
    historico(u8(">>> Início do processamento: ") + horaRetorno());

    QString erro;
    // The progress callback in `processa` lets pending events run, so the buttons stay disabled
    // for the whole run. Both catch clauses end in `erro` instead of leaving the method, which is
    // how control reaches the lines that enable the buttons again.
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    try {
        // Lives just inside the try block, so it is gone before an error message opens.
        nvx::core::Ampulheta ampulheta;
        processa(caminho, codigo);
    } catch (const ErroRetorno& e) {
        erro = e.mensagem();
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    BtnOK->setEnabled(true);
    BtnCancelar->setEnabled(true);
    if (!erro.isEmpty()) {
        // Nothing of the file was kept: the screen is idle again, the file still named.
        historico(QString());
        historico(u8("ATENÇÃO: ") + erro);
        fim();
        nvx::ui::error(erro);
    }
}

// Has two ways to stop early. An empty or unrecognised file closes the history and returns,
// leaving `LblOK` hidden and the file name in place; an unreadable or already processed file
// raises `ErroRetorno`, which `BtnOKClick` reports. The raw bytes are kept beside the split lines
// because the repeat check and the context both need the content as read.
void TFrmRetBolCred::processa(const QString& caminho, const QString& codigo)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ErroRetorno(u8("Não foi possível ler o arquivo ") + caminho + QStringLiteral("."));
    const QByteArray conteudo = arquivo.readAll();
    arquivo.close();
    const QStringList linhas = LinhasDoRetorno(conteudo);
    const LayoutRetorno tipo = layout();
    switch (ReconheceRetorno(linhas, tipo)) {
    case ReconhecimentoRetorno::Vazio:
        historico(QString());
        historico(u8("ATENÇÃO: Arquivo vazio ou corrompido! Baixe novamente do site do Banco."));
        fim();
        return;
    case ReconhecimentoRetorno::Invalido:
        historico(QString());
        historico(u8("ATENÇÃO: Arquivo INVÁLIDO ou diferente do esperado! Baixe novamente do site do Banco."));
        fim();
        return;
    case ReconhecimentoRetorno::Aceito:
        break;
    }
    // The bar counts lines from zero: 402 lines give a maximum of 401. The lower limit of 1
    // matters for a very short file, since a range of 0 to 0 would turn the bar into a busy
    // indicator.
    Barra1->setMaximum(std::max(1, int(linhas.size()) - 1));
    Barra1->setValue(1);
    const QString banco = codigo.left(3);
    ResultadoRetorno r;
    if (TemLeitorRetorno(banco)) {
        nvx::db::Connection& c = DM->connection();
        // The check goes by content, not by file name, so renaming a file makes no difference to
        // it. A non-empty answer is the message for the user and is raised before anything is
        // parsed or applied.
        const QString feito = RetornoJaProcessado(c, conteudo);
        if (!feito.isEmpty())
            throw ErroRetorno(feito);
        OpcoesRetorno opcoes;
        opcoes.instalacao = c.scalar(QStringLiteral("select codigo from base")).toString().trimmed();
        opcoes.proximoDiaUtil = [](const QDate& d) { return Bib::ProximoDiaUtil(d); };
        // Parsing finishes before `AplicaRetorno` is called, so an error raised while reading
        // stops the run before the apply step.
        const ArquivoRetorno lido = LeRetorno(linhas, banco, tipo, opcoes);
        ContextoRetorno ctx;
        ctx.codigoSetBol = codigo;
        ctx.conta = DBSetBol->currentData().toList().value(1).toString();
        ctx.arquivo = QFileInfo(caminho).fileName();
        ctx.conteudo = conteudo;
        ctx.linhas = int(linhas.size());
        ctx.usuario = nvx::core::principal().vUsuario;
        ctx.caixa = nvx::core::principal().vNCaixa;
        // Server time, so that the recorded moment does not depend on the clock of the
        // workstation.
        ctx.quando = nvx::core::principal().fDataHoraServidor->pegaDataHora();
        ctx.parcelaUnica = nvx::db::Field::toBool(c.scalar(QStringLiteral("select parc_unica from base")));
        ctx.confirmaSite = ServicoPagamentoSite();
        r = AplicaRetorno(c, lido, ctx, [this](int linha) {
            if (linha % 500 != 0)
                return;
            Barra1->setValue(linha);
            Qtde->setText(QString::number(linha));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    // The history of the titles, once the whole file is kept.
    if (!r.historico.isEmpty())
        historico(r.historico.join(QLatin1Char('\n')));
    // The callback moves the bar in steps of 500 and may stop short of the end, so the bar is
    // filled here.
    Barra1->setValue(Barra1->maximum());
    fim();
    LblOK->show();
    // With the name cleared, pressing the start button again does nothing until a file is chosen.
    // After an error this line isn't reached and the name remains for another try.
    NomeArq->clear();
    for (const QString& aviso : AvisosRetorno(r))
        nvx::ui::warning(aviso);
}

} // namespace nvx::receivables
