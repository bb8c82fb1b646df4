#pragma once
#include "fiscal_export/screen/consultasfiscais.h"
#include "platform/base/currency.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace nvx::fiscal_export {

// The ST amounts of one state, summed for the SPED writers.
struct TotaisST {
    Currency ValorDev;
    Currency ValorRet;
    Currency VlOutCredST;
};

// The document being written: its item table, party and identification. The key
// selects the document's rows as bound values (the item table is one of the closed
// list `movcli`, `movfor`, `movfil`).
struct DocumentoAtual {
    QString vTabMov;
    QString vTipoCli;
    QString vCNPJ;
    QString vIE;
    QString vUF;
    QString vModelo;
    QString vSerie;
    QString vNumNF;
    // The party's country as the central bank codes it (PAISES.BACEN of its PAIS);
    // empty when the party has no registered country.
    QString codbacen;
    QVariantList chave;
};

// Everything one export run hands to the writer of its layout. A run builds a new
// one, so nothing carries over from the previous run (coupon flags, lists, totals).
struct EstadoExportacao {
    explicit EstadoExportacao(db::Connection& conexao) : consultas(conexao) {}

    QString layout;
    // The period, both days included; the writers bind them.
    QDate inicio;
    QDate fim;
    // The period as text in the form the current writer needs.
    QString vDataIni;
    QString vDataFim;

    QString vCNPJEmpr;
    QString vIEEmpr;
    QString vIMEmpr;
    QString vUFEmpr;

    // The SPED options of the screen: the profile ("A" or "B"), the account code, and
    // whether the inventory and block K go into the file.
    QString Perfil = QStringLiteral("A");
    QString TpConta = QStringLiteral("A");
    bool ChkInventario = false;
    bool ChkBlocoK = false;

    // The accountants' files: the direction of the invoices (TipoNF: 0 entries,
    // 1 exits, 2 both), the kinds of documents (RGTipoNF: 0 all, 1 NF-e, 2 coupons,
    // 3 SAT), the cash register (empty for all), the company's code in the
    // accounting package, and the folder of the SUPERSOFT files.
    int TipoNF = 2;
    int RGTipoNF = 0;
    QString EdtCaixa;
    QString EdtCodEmpr;
    QString pastaSupersoft;

    DocumentoAtual documento;
    QString vTipoParticipante;

    bool vTemNVCASH = false;
    bool vTemSAT = false;
    bool vProdGenerico = false;

    // The products (`tblTEMP`) and units (`Unidades`) met, with the lookups.
    ConsultasFiscais consultas;
    QMap<QString, TotaisST> TblST;
    Currency creditoICMS;
    Currency debitoICMS;

    // The branch the selections keep to; empty when every branch is exported
    // together (BASE.AGRUPAFILIAL).
    QString filial;

    // The ICMS credit carried from the previous month into the SPED Fiscal E110 (the
    // screen's "Saldo credor anterior (E110):"); unset, the writer reads the balance
    // stored for the previous month.
    std::optional<Currency> saldoCredorAnterior;
    // What the writer leaves to be done once its file is in place (the month's credit
    // balance of SPED Fiscal); a stopped run never does it.
    std::function<void()> aoGravar;

    // What the writer asks the screen to show once its file is in place
    // ("Arquivo SINTEGRA gerado!"); empty for nothing.
    QString avisoFinal;

    // Progress for the screen: the text, the rows processed, and the gauge's
    // position and maximum. Writers call `progresso`; it may be left empty.
    std::function<void(const QString& texto, int processados, int posicao, int maximo)> progresso;
    void informa(const QString& texto, int processados, int posicao, int maximo) const
    {
        if (progresso)
            progresso(texto, processados, posicao, maximo);
    }
};

} // namespace nvx::fiscal_export
