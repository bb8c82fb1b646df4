#pragma once
#include <QDate>
#include <QString>

// What an invoicing screen decided for the fiscal document of an operation, handed
// to CriarXML in one piece so that every caller names the values it gives and the
// rest keep their defaults.
namespace nvx::invoicing {

struct ArgumentosNFe {
    QString Op;                // operation code of the order ("2" sale, "8" return ...)
    QString NaturezaOperacao;  // nature-of-operation text
    QString CFOP;              // the operation's CFOP (only the return test reads it)
    QString ClienteFornecedor; // party code; "000001" is the consumer
    QString Vendedor;          // salesperson, or the web-shop channel name
    QString Transportadora;    // carrier code
    QString FreteCta;          // who pays the freight: "1", "2", "3"
    QString Especie;           // species of the volumes
    QString Peso;              // gross weight, a text with the decimal comma
    QString PLiq;              // net weight, likewise
    QString ObsNF;             // free notes of the invoice
    QString FPGRed;            // short text of the payment terms
    QString FPG;               // payment form code ("OU", "R$", "DC", "RR", "BR", "BS" ...)
    QString UFEmb;             // state of shipment of an export
    QString LocEmb;            // place of shipment of an export
    QString NPedCli;           // the customer's order number
    QString ObsFisco;          // notes for the tax authority
    int NF = 0;                // document number
    int Serie = 0;             // series
    int QtCompl = 0;           // number of volumes
    int vEntrega = 0;          // delivery address row (ENTREGA), 0 for none
    int Parcelas = 0;          // number of instalments (not used by the document)
    int Nped = 0;              // order number
    int NSite = 0;             // web-shop order number, 0 for counter and phone orders
    QDate DtEmissao;           // issue date
    QDate DtSaida;             // exit date
    QString TPNF = QStringLiteral("NE"); // "NE" NF-e or "NC" NFC-e
    QString CupomRef;          // counter number of a fiscal-printer coupon replaced
    QString nECFRef;           // printer number of that coupon
    QString cChaveEstorno;     // access key of an NF-e this document adjusts
    QString Rastreamento;      // shipment tracking code
};

} // namespace nvx::invoicing
