#pragma once
// The SPED Fiscal file (EFD ICMS/IPI): the driver that writes its blocks in order
// through the counting line sink, and the frame every block shares.
#include "fiscal_export/sped/linhasped.h"
#include "platform/base/currency.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export {
struct EstadoExportacao;
}

namespace nvx::fiscal_export::sped {

// The three layouts that write this file.
inline const QString kSpedSefaz = QStringLiteral("SPED FISCAL - SEFAZ");
inline const QString kSpedContmatic = QStringLiteral("SPED - CONTMATIC G5");
inline const QString kSpedFortes = QStringLiteral("SPED - FORTES/PROSOFT");

// One SPED Fiscal run: the connection, the export's state and the sink the blocks
// write into. Every count of the file is read from the sink.
struct ExecucaoSPED {
    ExecucaoSPED(db::Connection& conexao, EstadoExportacao& estado, QTextStream& arquivo);

    db::Connection& c;
    EstadoExportacao& e;
    SaidaSPED s;
    // The layout version code of the period end's year.
    QString codVer;
    // The participant codes whose 0150 was written in this run.
    QSet<QString> participantes;
    // E110's credit balance to carry into the next month, kept once the file is in place.
    Currency saldoCredorTransportar;
    // An E116 or E250 written without the installation's revenue code or due day.
    bool confiraE116 = false;
    // The product of a coupon item's code (sintegra::ProdutoDoCupom), looked up once
    // per code in the run.
    QString produtoDoCupom(const QString& codigo);
    // The same for many codes, those not looked up yet found with grouped statements.
    QHash<QString, QString> produtosDosCupons(const QStringList& codigos);
    QHash<QString, QString> produtosCupom;
    // The cancelled coupon items' value of each day of the period, by printer (series
    // and branch), read for a printer the first time one of its days is asked.
    QHash<QString, QHash<QDate, Currency>> canceladosPorImpressora;

    bool contmatic() const;
    bool sefaz() const;
    // Block B belongs to periods from 2019 on.
    bool temBlocoB() const { return inicioPeriodo() > QDate(2018, 12, 31); }
    QDate inicioPeriodo() const;
    // Progress for the screen.
    void rotulo(const QString& texto) const;
    void avanca(int posicao, int maximo) const;

    // The counts the block writers read, by their names.
    int vQtd0150() const { return s.qtd(QStringLiteral("0150")); }
    int vQtd0190() const { return s.qtd(QStringLiteral("0190")); }
    int vQtd0200() const { return s.qtd(QStringLiteral("0200")); }
    int vQtdC100() const { return s.qtd(QStringLiteral("C100")); }
    int vQtdC170() const { return s.qtd(QStringLiteral("C170")); }
    int vQtdC190() const { return s.qtd(QStringLiteral("C190")); }
    int vQtdK200() const { return s.qtd(QStringLiteral("K200")); }
    int vTotLinhas() const { return s.total(); }

    // " AND <coluna> = ?" with the run's branch bound, or nothing when every branch
    // is exported together.
    QString filtroFilial(const QString& coluna, QVariantList& valores) const;
};

// The layout version code of a year: the published table, then the installation
// setting "SPED/VersaoLeiaute<ano>"; empty when neither has one.
QString CodigoVersaoLeiaute(int ano);

// The file's name as typed, with ".txt" when it has no "."; an empty name gives
// "SPEDFISCAL" + the start month without leading zero + its year + ".txt".
QString NomeArquivoSPED(const QString& nome, const QDate& inicio);

// Writes the whole file; false when the run stopped (its message already shown).
bool SPEDFISCAL(db::Connection& conexao, EstadoExportacao& estado, QTextStream& arquivo);

// The blocks without content here: their opening and closing records (block 1 with
// its 1010 of thirteen "N").
void Bloco_B(ExecucaoSPED& x);
void Bloco_D(ExecucaoSPED& x);
void Bloco_G(ExecucaoSPED& x);
void Bloco_1(ExecucaoSPED& x);
// The ICMS and ST assessment, the yearly inventory, the stock position.
void Bloco_E(ExecucaoSPED& x);
void Bloco_H(ExecucaoSPED& x);
void Bloco_K(ExecucaoSPED& x);
// Block 9: one 9900 per register written, with its count, then 9990 and 9999.
void LinhaBloco9(ExecucaoSPED& x, const QString& Tit9, const QString& TitReg, const QString& TotReg);
void Bloco_9(ExecucaoSPED& x);

// Registers the writers of the three SPED Fiscal layouts and of the Bloco K text file.
void registraEscritores();

} // namespace nvx::fiscal_export::sped
