#pragma once
// The enumerations of the boleto component: banks, persons, acceptance, issuer,
// protest days and print layouts.
namespace nvx::boleto {

// The bank whose rules the component uses: the six banks the program prints for.
// Every other bank code maps to cobNenhum, which prints nothing.
enum class TNvTipoCobranca {
    cobNenhum = 0,
    cobBancoDoBrasil = 1,
    cobSantander = 2,
    cobCaixaEconomica = 3,
    cobBradesco = 5,
    cobItau = 6,
    cobBancoob = 9
};

enum class TNvPessoaCedente { pFisica = 0, pJuridica = 1 };
enum class TNvPessoa { pFisica = 0, pJuridica = 1, pOutras = 2, pNenhum = 3 };
enum class TNvResponEmissao { tbCliEmite = 0, tbBancoEmite = 1 };
enum class TNvAceiteTitulo { atSim = 0, atNao = 1 };
enum class TNvCarteiraEnvio { tceCedente = 0, tceBanco = 1 };
enum class TNvTipoDiasIntrucao { diCorridos = 0, diUteis = 1 };
enum class TNvBolLayOut { lPadrao = 0, lCarne = 1 };

} // namespace nvx::boleto
