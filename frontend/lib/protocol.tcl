# setcalc::client: the names of setcalc's protocol. Every command line,
# marker line, dialog and control number and report line the client sends
# or reads is named here, once; the other files of the package use these
# names and no number or text of their own.

namespace eval ::setcalc::client {
    variable version 1.0

    # Command lines of the newer engine, and the classic engine's words.
    variable command
    array set command {
        truthTable      elim
        solution        elimtt
        intermediate    intermediate
        necessity       neccon
        subsuper        subsuper
        coincidence     setcoincidence
        quit            quit
        frontEndMode    SET_TKLGX_ON
        tableWording    TT
        newTable        TTABLE
        conditions      IV
        outcome         DV
        readRows        READTK
        summary         SUMMARY
        minimize        MINIMIZE
        oneMatrix       1MAT
        zeroMatrix      0MAT
        dontCareMatrix  -MAT
        quineMcCluskey  QM
        minimalModels   QMMODELS
        chart           PICHART
        addPrime        ADDPRIME
        printSolution   PRINTCRISPSOL
        clearAll        CLEARALL
    }

    # The first line of the data set block and of the label block (never
    # read), and the header of the label block.
    variable blockLine
    array set blockLine {
        data            data
        labels          labels
        labelHeader     case
        coincidenceFile File:
    }

    # Code classes of the classic engine's rows, as the matrix commands
    # take them.
    variable codeClass
    array set codeClass {
        one         1
        zero        0
        remainder   L
    }

    # Lines that end a reply, and lines that end a block the client sends.
    variable marker
    array set marker {
        done            DONE
        canceled        CANCELED
        cancel          CANCEL
        endOfData       ENDOFDATA
        standard        STANDARD
        continue        CONTINUE
        showResults     ^showResults
        endOfResults    ENDOFRESULTS
        endOfRows       LGXENDOFDATA
        chartBegin      ^createPIChart
        chartEnd        ^showPIChart
    }

    # Dialogs, by resource number.
    variable dialog
    array set dialog {
        tableVariables          140
        editor                  102
        deleteAndCode           135
        expectations            139
        necessity               136
        subsetVariables         132
        subSuper                141
        coincidenceVariables    142
    }

    # Controls of those dialogs: the "Select Variables" dialogs 132, 140 and
    # 142 share theirs; `expectation` is the first radio button of dialog
    # 139, three (present, absent, either) for each condition.
    variable control
    array set control {
        run                 1
        variables           1006
        set                 1009
        add                 1010
        setNegated          1012
        addNegated          1013
        showCases           1030
        labelColumn         1031
        standardAnalyses    1017
        frequency           1013
        consistency         1014
        expectation         2000
        necessityOutcome    1019
        necessityTerm       1021
        necessityAdd        1028
        sendToOutput        1011
    }
    variable expectationChoice
    array set expectationChoice {present 0 absent 1 either 2}

    # Accelerator keys of the truth table editor.
    variable key
    array set key {
        deleteAndCode   Ctrl+D
    }

    # Lines of the reports, as they stand.
    variable line
    array set line {
        solutionHeading     {** TRUTH TABLE SOLUTION **}
        oneOfTheFollowing   {----- One of the Following -----}
        conditionsTested    {Conditions tested:}
        modelsFrame         MinimalModels
        chartColumns        getChartTerms
        chartImplicant      getChartPI
        chartSolution       getChartSolution
    }

    # Patterns of report lines; the parentheses take what the client reads.
    # modelsTotal is the line "QMMODELS" writes on standard error when more
    # minimal models exist than it lists (read by modelsTotal).
    variable pattern
    array set pattern {
        classicError        {^\*\*\* ERROR[^:]*: (.*?) \*\*\*$}
        groupEnd            {^-+$}
        model               {^M[0-9]+: (.+)$}
        modelsHeading       {^\*\*\* MINIMAL MODELS \*\*\*$}
        modelsStopped       {^Search stopped}
        modelsTotal         {showing the first ([0-9]+) of (at least )?([0-9]+) minimal models}
        frequencyCutoff     {^frequency cutoff: (\S+)$}
        consistencyCutoff   {^consistency cutoff: (\S+)$}
        assumption          {^(~?)(\S+) \((present|absent)\)$}
        tableRule           {^\s+(----------  )+$}
        solutionCoverage    {^solution coverage: (\S+)$}
        solutionConsistency {^solution consistency: (\S+)$}
        noCases             {^No cases with greater than 0.5 membership in term (\S+)$}
        cases               {^Cases with greater than 0.5 membership in term (\S+?): (.*)$}
        caseEntry           {(\S+) \(([^,]+),([^)]+)\)}
        casesContinued      {^  }
        coincidence         {^coincidence\((.*)\) = (\S+)$}
        frameBegin          {^!(\S+)$}
        frameEnd            {^@(\S+)$}
        conditionKey        {^X([0-9]+)$}
        caseKey             {^k([0-9]+)$}
    }

    # The neutral names the engine is given: X1 … Xk for the conditions,
    # Y for the outcome, k1 … kN for the cases, so that any column or case
    # name, commas and all, passes through its comma-separated blocks.
    variable outcomeKey Y
    variable conditionPrefix X
    variable casePrefix k

    # The kinds "elimtt" is given: the stored solutions, and one that
    # leaves them alone (a minimal model measured as a solution).
    variable solutionKind
    array set solutionKind {
        complex         COMPLEX
        parsimonious    PARSIMONIOUS
        intermediate    INTERMEDIATE
        model           MODEL
    }
}

# The engine's name of condition `i` (0 the first).
proc ::setcalc::client::conditionKey {i} {
    variable conditionPrefix
    return $conditionPrefix[expr {$i + 1}]
}
