import { availableParallelism } from "node:os";
import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

const web = fileURLToPath(new URL(".", import.meta.url));
const tests = fileURLToPath(new URL("../tests/web/", import.meta.url));

// The front end's tests live in tests/web/ and run with the checkout as root
// (`npm test` passes --root ..); their bare imports ("react", "vitest")
// resolve from web/, where the packages are installed.
const packagesFromWeb = {
  name: "packages-from-web",
  enforce: "pre",
  async resolveId(source, importer, options) {
    if (!importer?.startsWith(tests) || /^[./]|^\0|^@\//.test(source)) return null;
    return this.resolve(source, `${web}package.json`, { ...options, skipSelf: true });
  },
};

export default defineConfig({
  plugins: [packagesFromWeb],
  resolve: { alias: { "@/": web } },
  test: {
    include: ["tests/web/**/*.test.{mjs,ts,tsx}"],
    environment: "node",
    // A page test's first import loads React and the page's modules; on a loaded two-core
    // machine that alone can pass the default 5 s.
    testTimeout: 30_000,
    hookTimeout: 30_000,
    // One worker per core left a two-core machine's cores a third idle (the files wait on
    // timers and renders): four or more at once, in threads of one process, take 140 s there
    // instead of 250.
    pool: "threads",
    maxWorkers: Math.max(4, availableParallelism()),
  },
});
