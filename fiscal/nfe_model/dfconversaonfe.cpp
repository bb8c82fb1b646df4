/*
 * Holds the conversions that a plain pair table cannot express. Layouts and schemas go through
 * arrays indexed by the enumeration's value, with a range test before each access. Vehicle codes
 * go through small tables of texts that share one lookup and one fallback, whether the code
 * arrives as a number or as text. Versions are converted by thresholds, and the freight label
 * depends on the version as well.
 */
#include "fiscal/nfe_model/dfconversaonfe.h"

namespace nvx::nfe {

namespace {

// Indexed by TSchemaNFe, so the order must be that of the enumeration. Each entry has to keep its
// three-letter prefix, because SchemaParaTexto cuts exactly three characters.
constexpr const char* NomesSchema[] = {
    "schErro", "schNfe", "schcancNFe", "schInutNFe", "schEnvCCe", "schEnvEventoCancNFe", "schEnvConfRecebto",
    "schEnvEPEC", "schconsReciNFe", "schconsSitNFe", "schconsStatServ", "schconsCad", "schenvEvento",
    "schconsNFeDest", "schdownloadNFe", "schretEnviNFe", "schadmCscNFCe", "schdistDFeInt", "scheventoEPEC",
    "schCancSubst", "schPedProrrog1", "schPedProrrog2", "schCanPedProrrog1", "schCanPedProrrog2",
    "schManifDestConfirmacao", "schManifDestCiencia", "schManifDestDesconhecimento",
    "schManifDestOperNaoRealizada", "schCompEntrega", "schCancCompEntrega", "schAtorInteressadoNFe",
};
// Compares the count only; entries in a wrong order still compile.
static_assert(std::size(NomesSchema) == schAtorInteressadoNFe + 1);

// Indexed by TLayOut. The three event layouts share schenvEvento, and both LayNfeRecepcao and
// LayNfeAutorizacao send schNfe.
constexpr TSchemaNFe SchemaDoLayout[] = {
    schNfe,          schconsReciNFe, schcancNFe,     schInutNFe,    schconsSitNFe,   schconsStatServ,
    schconsCad,      schenvEvento,   schenvEvento,   schenvEvento,  schconsNFeDest,  schdownloadNFe,
    schNfe,          schretEnviNFe,  schadmCscNFCe,  schdistDFeInt, scheventoEPEC,
};
static_assert(std::size(SchemaDoLayout) == LayNFCeEPEC + 1);

// Texts of the numbered DANFE codes, indexed by the code.
struct Tabela {
    // Points at a static array that the table does not own; an empty string in it marks a code
    // without a text.
    const char* const* textos;
    int tamanho;
    const char* semTexto;

    QString descricao(int codigo, const QString& comoVeio) const
    {
        // The range is tested first, so the array is not read out of bounds. With Restricoes, 9
        // gives "9-OUTRAS", while 7 is within range but empty and gives "7NÃO DEFINIDO": the
        // fallback follows the code with no separator.
        if (codigo >= 0 && codigo < tamanho && textos[codigo][0] != '\0')
            return QString::fromUtf8(textos[codigo]);
        return comoVeio + QString::fromUtf8(semTexto);
    }
};

// The empty entries hold the places of 5 to 8 so that "9-OUTRAS" sits at index 9. Code 0 has a
// text here, unlike in the tables below.
constexpr const char* Restricoes[] = {"0-NÃO HÁ", "1-ALIENAÇÃO FIDUCIÁRIA", "2-RESERVA DE DOMICÍLIO",
                                      "3-RESERVA DE DOMÍNIO", "4-PENHOR DE VEÍCULOS", "", "", "", "", "9-OUTRAS"};
constexpr const char* Cores[] = {"",          "01-AMARELO", "02-AZUL",   "03-BEGE",     "04-BRANCA", "05-CINZA",
                                 "06-DOURADA", "07-GRENÁ",  "08-LARANJA", "09-MARROM", "10-PRATA",  "11-PRETA",
                                 "12-ROSA",   "13-ROXA",    "14-VERDE",  "15-VERMELHA", "16-FANTASIA"};
constexpr const char* Especies[] = {"",         "01-PASSAGEIRO", "02-CARGA",    "03-MISTO",
                                    "04-CORRIDA", "05-TRAÇÃO",   "06-ESPECIAL", "07-COLEÇÃO"};
constexpr const char* Tipos[] = {
    "",                 "01-BICICLETA",     "02-CICLOMOTOR",   "03-MOTONETA",    "04-MOTOCICLETA",
    "05-TRICICLO",      "06-AUTOMÓVEL",     "07-MICROONIBUS",  "08-ONIBUS",      "09-BONDE",
    "10-REBOQUE",       "11-SEMI-REBOQUE",  "12-CHARRETE",     "13-CAMIONETA",   "14-CAMINHÃO",
    "15-CARROÇA",       "16-CARRO DE MÃO",  "17-CAMINHÃO TRATOR", "18-TRATOR DE RODAS", "19-TRATOR DE ESTEIRAS",
    "20-TRATOR MISTO",  "21-QUADRICICLO",   "22-CHASSI/PLATAFORMA", "23-CAMINHONETE", "24-SIDE-CAR",
    "25-UTILITÁRIO",    "26-MOTOR-CASA",
};
constexpr const char* Combustiveis[] = {
    "",                      "01-ÁLCOOL",             "02-GASOLINA",           "03-DIESEL",
    "04-GASOGÊNIO",          "05-GÁS METANO",         "06-ELETRICO/F INTERNA", "07-ELETRICO/F EXTERNA",
    "08-GASOLINA/GNC",       "09-ÁLCOOL/GNC",         "10-DIESEL / GNC",       "11-VIDE CAMPO OBSERVAÇÃO",
    "12-ÁLCOOL/GNV",         "13-GASOLINA/GNV",       "14-DIESEL/GNV",         "15-GÁS NATURAL VEICULAR",
    "16-ÁLCOOL/GASOLINA",    "17-GASOLINA/ÁLCOOL/GNV", "18-GASOLINA/ELÉTRICO",
};

constexpr Tabela TabRestricao{Restricoes, int(std::size(Restricoes)), "NÃO DEFINIDO"};
constexpr Tabela TabCor{Cores, int(std::size(Cores)), "NÃO DEFINIDA"};
constexpr Tabela TabEspecie{Especies, int(std::size(Especies)), "NÃO DEFINIDA"};
constexpr Tabela TabTipo{Tipos, int(std::size(Tipos)), "NÃO DEFINIDO"};
constexpr Tabela TabCombustivel{Combustiveis, int(std::size(Combustiveis)), "NÃO DEFINIDO"};

QString porTexto(const Tabela& t, const QString& codigo)
{
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    // Text that is not a number is looked up as 0. That reaches the fallback only because entry 0
    // is empty in the colour and fuel tables; with TabRestricao it would print "0-NÃO HÁ". "04"
    // becomes 4 and gives "04-BRANCA", while "XY" gives "XYNÃO DEFINIDA", with the text as
    // received, untrimmed.
    return t.descricao(ok ? n : 0, codigo);
}

} // namespace

TSchemaNFe LayOutParaSchema(TLayOut layout)
{
    const int i = int(layout);
    return i >= 0 && i < int(std::size(SchemaDoLayout)) ? SchemaDoLayout[i] : schErro;
}

QString SchemaParaTexto(TSchemaNFe schema)
{
    const int i = int(schema);
    if (i < 0 || i >= int(std::size(NomesSchema)))
        return QString();
    // schenvEvento becomes "envEvento". schErro gives "Erro", not an empty text, so test for
    // schErro before building a name from it.
    return QString::fromLatin1(NomesSchema[i]).mid(3);
}

QString ModeloDFParaPrefixo(TdfModeloDF modelo)
{
    return modelo == moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}

TdfVersaoDF NumeroParaVersaoDF(bool& ok, double numero)
{
    ok = true;
    // Each limit belongs to the higher version: 3.1 gives ve310 and 3.05 gives ve300. The
    // comparison is made in double, so a 3.1 that was once a float is slightly smaller and falls
    // to ve300. Anything below 3, negative numbers included, gives ve200, anything from 4 up gives
    // ve400, and ok is true in every case.
    if (numero < 3)
        return ve200;
    if (numero < 3.1)
        return ve300;
    if (numero < 4)
        return ve310;
    return ve400;
}

double VersaoDFParaNumero(TdfVersaoDF versao)
{
    switch (versao) {
    case ve200: return 2;
    case ve300: return 3;
    // The same literal as the limit in NumeroParaVersaoDF, so the number converts back to ve310.
    case ve310: return 3.1;
    case ve400: return 4;
    }
    return 0;
}

double VersaoQrCodeParaNumero(TdfVersaoQrCode versao)
{
    // Both veqr000 and values outside the enumeration give 0.
    return versao == veqr100 ? 1 : versao == veqr200 ? 2 : 0;
}

QString TipoRestricaoParaDescricao(int codigo)
{
    return TabRestricao.descricao(codigo, QString::number(codigo));
}

QString EspecieVeiculoParaDescricao(int codigo)
{
    return TabEspecie.descricao(codigo, QString::number(codigo));
}

QString TipoVeiculoParaDescricao(int codigo)
{
    return TabTipo.descricao(codigo, QString::number(codigo));
}

QString CorDENATRANParaDescricao(const QString& codigo)
{
    return porTexto(TabCor, codigo);
}

QString TipoCombustivelParaDescricao(const QString& codigo)
{
    return porTexto(TabCombustivel, codigo);
}

QString VINParaDescricao(const QString& codigo)
{
    // An exact match: a lower-case "r" or a padded "R " falls through to the fallback, which here
    // is printed without the code.
    if (codigo == u"R")
        return QStringLiteral("R-REMARCADO");
    if (codigo == u"N")
        return QStringLiteral("N-NORMAL");
    return QString::fromUtf8("NÃO DEFINIDA");
}

QString ModalidadeFreteParaDescricao(TdfModalidadeFrete modalidade, TdfVersaoDF versao)
{
    switch (modalidade) {
    // Only ve400 itself selects the newer wording, so a version added after it would get the older
    // one until this test is widened. The label changes for codes 0 and 1 only.
    case mfContaEmitente: return versao == ve400 ? QStringLiteral("0 - REMETENTE") : QStringLiteral("0 - EMITENTE");
    case mfContaDestinatario: return versao == ve400 ? QStringLiteral("1 - DESTINATARIO") : QStringLiteral("1 - DEST/REM");
    case mfContaTerceiros: return QStringLiteral("2 - TERCEIROS");
    case mfProprioRemetente: return QStringLiteral("3 - PROP/REMT");
    case mfProprioDestinatario: return QStringLiteral("4 - PROP/DEST");
    case mfSemFrete: return QStringLiteral("9 - SEM FRETE");
    }
    return QString();
}

} // namespace nvx::nfe
